#pragma once
// A resolution-independent picture: an ordered list of bitmap representations and a
// size in points.

#include "NSBitmapImageRep.h"
#include "platform/foundation/NSData.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

#include <memory>
#include <string>
#include <vector>

class NSImage {
public:
    // An image without any representation, of zero size.
    static std::shared_ptr<NSImage> init();
    // The pictures of a file (the pages of a TIFF, in order, up to the first that
    // cannot be decoded), or null when the file is missing, unreadable or its first
    // picture cannot be decoded. The size in points follows the file's
    // resolution (a 256 × 256 file at 144 dpi is 128 × 128 points).
    static std::shared_ptr<NSImage> initWithContentsOfFile(const std::string& path);
    // The same for the file `name` (one plain name) of a folder that is opened without
    // following a link standing as the folder, however its path is spelled: null then.
    static std::shared_ptr<NSImage> initWithContentsOfFileInFolder(const std::string& folderPath,
                                                                   const std::string& name);
    // The pictures of encoded data, as above; null when it holds no picture.
    static std::shared_ptr<NSImage> initWithData(const NSData& data);
    // An image of one raster image (retained); a zero size means points = pixels.
    // Null for no image.
    static std::shared_ptr<NSImage> initWithCGImage(CGImageRef image, CGSize size);
    // A picture among the application's resources, by file name; null when missing.
    static std::shared_ptr<NSImage> imageNamed(const std::string& name);

    CGSize size() const { return size_; }
    const std::vector<std::shared_ptr<NSBitmapImageRep>>& representations() const { return representations_; }
    void addRepresentation(std::shared_ptr<NSBitmapImageRep> rep);

    // Every representation as one page of TIFF data; null without representations.
    std::shared_ptr<NSData> TIFFRepresentation() const;
    // A raster image of the picture. With no proposed rectangle, context or hints:
    // the first representation's own raster image at its pixel size. Null without
    // representations.
    CFRef<CGImage> CGImageForProposedRect(const CGRect* proposedRect, CGContextRef context,
                                          const void* hints) const;

private:
    std::vector<std::shared_ptr<NSBitmapImageRep>> representations_;
    CGSize size_{};
};
