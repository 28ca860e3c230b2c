#pragma once
// Makes every drawing context the library draws into: ARGB contexts of the one pixel
// format (8-bit premultiplied, A, R, G, B in memory, top row first, 4 × width bytes
// per row). Failures print their fixed line and give an empty context.

#include "ARGBContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

class CGContextCreator {
public:
    // A transparent context of round(width) × round(height) pixels, or empty.
    static ARGBContext newARGBBitmapContextWithSize(CGSize size);
    // As newARGBBitmapContextWithSize, but the pixels are left as the allocator gives
    // them, for a caller that writes every one before anything reads them.
    static ARGBContext newARGBBitmapContextToOverwrite(CGSize size);
    // A context of the raster image's pixel size holding a copy of its picture, or empty.
    static ARGBContext newARGBBitmapContextWithImage(CGImageRef image);
};
