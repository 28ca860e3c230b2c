#pragma once
// Raster images: immutable, reference-counted bitmaps in the library's one pixel
// format (8-bit premultiplied, memory order A, R, G, B, top row first, 4 × width
// bytes per row).

#include "CFBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Opaque: only this layer makes and reads raster images. The base is visible so that
// CFRef can hold one.
struct CGImage : CFObject {
protected:
    CGImage() = default;
};
using CGImageRef = CGImage*;

// Takes over `premultipliedARGB` (4 × width × height bytes). Null when a side is 0,
// the buffer has another length, or the size exceeds the limits of CGPixelLimits.h.
CGImageRef CGImageCreateWithPremultipliedARGB(std::size_t width, std::size_t height,
                                              std::vector<std::uint8_t> premultipliedARGB);
std::size_t CGImageGetWidth(CGImageRef image);   // 0 for null
std::size_t CGImageGetHeight(CGImageRef image);  // 0 for null
// The image's pixels, which never change while the image lives; null for null. A
// snapshot that still shares its bitmap context's buffer (CGBitmapContext.h) moves to
// a copy of its own when that context is next written or goes, so its pointer is to be
// read at once, before the context is touched again, or settled first.
const std::uint8_t* CGImageGetPremultipliedARGBData(CGImageRef image);
// Gives a snapshot that still shares its context's buffer its own copy now, so that
// its pixel pointer then stays where it is for the rest of the image's life. Other
// images already hold their own pixels and are left as they are. Null-safe.
void CGImageSettlePixels(CGImageRef image);
CGImageRef CGImageRetain(CGImageRef image);  // null-safe
void CGImageRelease(CGImageRef image);       // null-safe
