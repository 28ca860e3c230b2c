#pragma once
// Decoding: the pictures of PNG, JPEG, TIFF and WebP data as raster images in the
// library's premultiplied ARGB format. Hostile data gives null, never a crash, and a
// declared size beyond kCGImageSourceMaxPixelBytes is refused before any allocation.

#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGImage.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct CGImageSource;
using CGImageSourceRef = CGImageSource*;

// The largest decoded picture accepted, in bytes of premultiplied ARGB.
inline constexpr std::int64_t kCGImageSourceMaxPixelBytes = std::int64_t{1} << 28;
// The largest encoded input accepted, in bytes.
inline constexpr std::int64_t kCGImageSourceMaxDataBytes = std::int64_t{1} << 28;

// A source over a copy of `data`; null for empty or oversized data, or data in no
// supported format. `options` is accepted for the platform's signature and ignored.
CGImageSourceRef CGImageSourceCreateWithData(std::span<const std::uint8_t> data,
                                             const void* options = nullptr);
// The same over `data` itself, not a copy: the caller keeps those bytes alive and
// unchanged until the source is released.
CGImageSourceRef CGImageSourceCreateWithDataNoCopy(std::span<const std::uint8_t> data);
// The number of pictures (TIFF pages; 1 for the other formats); 0 for null.
std::size_t CGImageSourceGetCount(CGImageSourceRef source);

struct CGImageSourceProperties {
    std::size_t pixelWidth = 0;
    std::size_t pixelHeight = 0;
    double dpiWidth = 72;   // the file's resolution, 72 when it gives none
    double dpiHeight = 72;
};
// Reads the header of picture `index` without decoding its pixels.
bool CGImageSourceGetPropertiesAtIndex(CGImageSourceRef source, std::size_t index,
                                       CGImageSourceProperties* properties);
// Decodes picture `index`; null when it cannot be decoded. The caller owns the result.
CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, std::size_t index,
                                           const void* options = nullptr);

CGImageSourceRef CGImageSourceRetain(CGImageSourceRef source);  // null-safe
void CGImageSourceRelease(CGImageSourceRef source);             // null-safe
