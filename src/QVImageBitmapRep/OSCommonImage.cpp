#include "OSCommonImage.h"

#include "CGImageContainer.h"

CFRef<CGImage> CGImageFromQVImage(const NSImage* image)
{
    if (!image) return nullptr;
    // The first representation's own raster image: every representation is a bitmap,
    // so this is the picture at that representation's pixel size, whatever its size
    // in points. The picture is the library's own, so it does not go through encoded
    // data: decoding is bounded for files from outside, and a bitmap the library
    // holds legally (up to its ARGB limits) must cross this bridge unchanged.
    const CFRef<CGImage> picture = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    if (!picture) return nullptr;
    return CGImageReturnAutoreleased(picture.get());
}

std::shared_ptr<NSImage> QVImageFromCGImage(CGImageRef image)
{
    if (!image) return nullptr;
    return NSImage::initWithCGImage(image, CGSizeZero);
}
