#pragma once
// The inside of a raster image, shared with the bitmap context whose snapshot may
// borrow that context's buffer.

#include "platform/graphics/CGImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct BitmapContext;

struct RasterImage final : CGImage {
    RasterImage() = default;
    ~RasterImage() override;

    std::size_t width = 0;
    std::size_t height = 0;
    // `own`'s, or the buffer of `sharedWith` while that context has not been written
    // since the snapshot was taken: the pixels seen never change either way. The
    // snapshots of one unchanged context share one copy when it is written.
    const std::uint8_t* pixels = nullptr;
    std::shared_ptr<const void> own;  // keeps `pixels` alive
    BitmapContext* sharedWith = nullptr;  // not owned; each forgets the other when it goes
};

inline const RasterImage& raster(CGImageRef image)
{
    return *static_cast<const RasterImage*>(image);
}

// A raster image that takes over `premultipliedARGB`: 4 × width × height bytes, which
// nobody writes once it is made. Null when a side is 0, the size exceeds the limits of
// CGPixelLimits.h, or the memory is null.
CGImageRef CGImageCreateWithPixelMemory(std::size_t width, std::size_t height,
                                        std::shared_ptr<const std::uint8_t> premultipliedARGB);
