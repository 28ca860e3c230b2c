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
// The image's pixels, valid as long as the image lives; null for null.
const std::uint8_t* CGImageGetPremultipliedARGBData(CGImageRef image);
CGImageRef CGImageRetain(CGImageRef image);  // null-safe
void CGImageRelease(CGImageRef image);       // null-safe
