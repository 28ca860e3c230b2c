/*
 * Wraps a raster image with a size in points and encodes it on request. The factories turn a
 * missing image into null, pixel dimensions are read from the image itself, and encoding picks an
 * encoder by file type and hands the bytes over as data.
 */
#include "platform/appkit/NSBitmapImageRep.h"

#include "platform/imageio/CGImageEncoding.h"

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::initWithCGImage(CGImageRef image)
{
    return initWithCGImage(image, CGSizeMake(static_cast<CGFloat>(CGImageGetWidth(image)),
                                             static_cast<CGFloat>(CGImageGetHeight(image))));
}

std::shared_ptr<NSBitmapImageRep> NSBitmapImageRep::initWithCGImage(CGImageRef image, CGSize sizeInPoints)
{
    if (!image) return nullptr;
    // The rep holds its own reference, so the caller still has to release the one it passed in.
    return std::make_shared<NSBitmapImageRep>(CFRef<::CGImage>::retain(image), sizeInPoints);
}

std::size_t NSBitmapImageRep::pixelsWide() const
{
    return CGImageGetWidth(image_.get());
}

std::size_t NSBitmapImageRep::pixelsHigh() const
{
    return CGImageGetHeight(image_.get());
}

// The encoders' defaults always apply: no property changes them.
std::shared_ptr<NSData> NSBitmapImageRep::representationUsingType(NSBitmapImageFileType type,
                                                                  const NSBitmapImageRepProperties&) const
{
    std::vector<std::uint8_t> bytes;
    switch (type) {
    case NSPNGFileType:
        bytes = CGImageEncodePNG(image_.get());
        break;
    case NSTIFFFileType: {
        // The encoder takes a span of pages, so the single image needs a named variable whose
        // address stays valid during the call.
        CGImageRef page = image_.get();
        bytes = CGImageEncodeTIFF(std::span<const CGImageRef>(&page, 1));
        break;
    }
    default:
        return nullptr;
    }
    // An encoder reports failure by returning no bytes, which becomes null here.
    if (bytes.empty()) return nullptr;
    return NSData::dataWithBytes(std::move(bytes));
}
