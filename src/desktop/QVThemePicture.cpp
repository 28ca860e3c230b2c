/*
 * Turns one theme icon file into a picture of an exact pixel size. The path's ending picks the
 * decoder, then both kinds meet in one bitmap check that resizes only on a mismatch.
 */
#include "desktop/QVThemePicture.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"

namespace {

bool endsWith(const std::string& text, std::string_view end)
{
    // The length test must come first: for a shorter text the unsigned subtraction would wrap and
    // compare() would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::shared_ptr<NSImage> QVThemePictureAtSize(const QVIconThemeLookup::IconFile& file, int side,
                                              const QVVectorPictureRenderer& renderer)
{
    std::shared_ptr<NSImage> picture;
    if (endsWith(file.path, ".svg")) picture = renderer ? renderer(file.path, side) : nullptr;
    else picture = NSImage::initWithContentsOfFile(file.path);
    if (!picture) return nullptr;
    const auto rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
    if (!rep) return nullptr;
    if (BMPointEquals(rep->bitmapSize(), BMPointMake(side, side))) return rep->image();
    rep->setSize(BMPointMake(side, side));
    return rep->image();
}
