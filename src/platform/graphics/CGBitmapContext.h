#pragma once
// Bitmap contexts: drawing into a caller's buffer in the library's pixel format
// (8 bits per component, premultiplied, memory order A, R, G, B, top row first).
// The context never frees that buffer; its owner does, after releasing the context.

#include "CFBase.h"
#include "CGColorSpace.h"
#include "CGImage.h"

#include <cstddef>
#include <cstdint>

// Opaque, like CGImage; the base is visible so that CFRef can hold one.
struct CGContext : CFObject {
protected:
    CGContext() = default;
};
using CGContextRef = CGContext*;

// Alpha premultiplied and stored first, default byte order: the only layout accepted.
inline constexpr std::uint32_t kCGImageAlphaPremultipliedFirst = 2;

// A context over `data`, or null: null data or colour space, a side of 0, a size
// beyond CGPixelLimits.h, bits per component other than 8, bytes per row less than
// 4 × width or not a multiple of 4, or a bitmap info other than 2.
CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, std::uint32_t bitmapInfo);
// The buffer, to be written at will: snapshots sharing it take their copy first.
void* CGBitmapContextGetData(CGContextRef context);          // null without a context
std::size_t CGBitmapContextGetWidth(CGContextRef context);   // 0 without a context
std::size_t CGBitmapContextGetHeight(CGContextRef context);  // 0 without a context
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
// A snapshot of the pixels that later drawing does not change; null without a context.
// It costs no copy: it shares the context's buffer until the context is next written
// (drawn into, filled, cleared, or its buffer handed out by CGBitmapContextGetData) or
// released, and only then takes a copy of its own, one for all such snapshots.
CGImageRef CGBitmapContextCreateImage(CGContextRef context);

CGContextRef CGContextRetain(CGContextRef context);  // null-safe, returns its argument
void CGContextRelease(CGContextRef context);         // null-safe
