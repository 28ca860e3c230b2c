#pragma once
// One bitmap representation of a picture: a raster image and its size in points.

#include "platform/foundation/NSData.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

#include <map>
#include <memory>
#include <string>

enum NSBitmapImageFileType {
    NSTIFFFileType = 0,
    NSBMPFileType = 1,
    NSGIFFileType = 2,
    NSJPEGFileType = 3,
    NSPNGFileType = 4,
    NSJPEG2000FileType = 5,
};

// Encoder properties; none are understood, the encoders' defaults always apply.
using NSBitmapImageRepProperties = std::map<std::string, std::string>;

class NSBitmapImageRep {
public:
    // A rep of the raster image (retained), its size in points equal to its pixels;
    // null for no image.
    static std::shared_ptr<NSBitmapImageRep> initWithCGImage(CGImageRef image);
    static std::shared_ptr<NSBitmapImageRep> initWithCGImage(CGImageRef image, CGSize sizeInPoints);

    CGImageRef CGImage() const { return image_.get(); }
    std::size_t pixelsWide() const;
    std::size_t pixelsHigh() const;
    CGSize size() const { return size_; }

    // The picture encoded as a file of `type`: PNG (4) and TIFF (0) are supported;
    // null for the other types or when encoding fails.
    std::shared_ptr<NSData> representationUsingType(NSBitmapImageFileType type,
                                                    const NSBitmapImageRepProperties& properties = {}) const;

    NSBitmapImageRep(CFRef<::CGImage> image, CGSize size) : image_(std::move(image)), size_(size) {}

private:
    CFRef<::CGImage> image_;
    CGSize size_;
};
