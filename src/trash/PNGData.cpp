#include "trash/QVSimpleTrashIcon.h"

#include "platform/appkit/NSBitmapImageRep.h"

std::shared_ptr<NSData> pngData(const NSImage* image)
{
    if (!image) return nullptr;
    // No proposed rectangle, context or hints: the picture's own full extent, so the
    // file has the pixel size of the picture's bitmap.
    const CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    if (!raster) return nullptr;
    const std::shared_ptr<NSBitmapImageRep> rep = NSBitmapImageRep::initWithCGImage(raster.get());
    if (!rep) return nullptr;
    return rep->representationUsingType(NSPNGFileType);
}
