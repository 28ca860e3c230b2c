/*
 * Gives a picture's size and the required size in one type, so that they can be compared directly.
 */
#include "app/QVPictureSize.h"

#include "trash/QVTrashSteps.h"

std::optional<QVPixelSize> QVPictureSizeInPixels(const NSImage* image)
{
    if (!image) return std::nullopt;
    const CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    // No raster yields no size, which is not 0 × 0.
    if (!raster) return std::nullopt;
    return QVPixelSize{CGImageGetWidth(raster.get()), CGImageGetHeight(raster.get())};
}

QVPixelSize QVTrashPictureSize()
{
    const BMPoint size = QVTrashDoubleResolutionSize();
    return {static_cast<std::size_t>(size.x), static_cast<std::size_t>(size.y)};
}
