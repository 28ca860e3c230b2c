#include "OSCommonImage.h"

#include "CGImageContainer.h"
#include "platform/imageio/CGImageSource.h"

CFRef<CGImage> CGImageFromQVImage(const NSImage* image)
{
    if (!image) return nullptr;
    // Through TIFF data, so that the raster image has the pixel size of the picture's
    // first representation whatever its size in points.
    const std::shared_ptr<NSData> data = image->TIFFRepresentation();
    if (!data) return nullptr;
    CGImageSourceRef source = CGImageSourceCreateWithData(data->bytes(), nullptr);
    if (!source) return nullptr;
    CGImageRef created = CGImageSourceCreateImageAtIndex(source, 0, nullptr);
    CGImageSourceRelease(source);
    if (!created) return nullptr;
    CFRef<CGImage> result = CGImageReturnAutoreleased(created);
    CGImageRelease(created);
    return result;
}

std::shared_ptr<NSImage> QVImageFromCGImage(CGImageRef image)
{
    if (!image) return nullptr;
    return NSImage::initWithCGImage(image, CGSizeZero);
}
