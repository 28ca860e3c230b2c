#pragma once
// A picture's size in pixels, measured as the Trash sets' size test measures it: the
// raster image of its first representation, whatever its size in points.

#include "platform/appkit/NSImage.h"

#include <cstddef>
#include <optional>

struct QVPixelSize {
    std::size_t width = 0;
    std::size_t height = 0;
    bool operator==(const QVPixelSize&) const = default;
};

// Nothing for no picture, or one without a raster image.
std::optional<QVPixelSize> QVPictureSizeInPixels(const NSImage* image);
// The size both pictures of a new Trash must have: 256 × 256.
QVPixelSize QVTrashPictureSize();
