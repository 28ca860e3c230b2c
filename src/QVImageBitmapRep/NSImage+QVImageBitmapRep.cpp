/*
 * Each scaling helper loads the picture into a temporary bitmap rep, resizes that and returns a
 * new picture made from it.
 */
#include "NSImage+QVImageBitmapRep.h"

#include "BMTypes.h"

std::shared_ptr<NSImage> imageFromImageBitmapRep(const QVImageBitmapRep& rep)
{
    return rep.image();
}

std::shared_ptr<QVImageBitmapRep> imageBitmapRep(const NSImage& image) { return QVImageBitmapRep::initWithImage(&image); }

std::shared_ptr<NSImage> imageByScalingToSize(const NSImage& image, CGSize size)
{
    // No null check is needed: initWithImage gives a rep even for a picture it cannot convert, and
    // image() returns null when that rep holds no bitmap.
    const auto rep = QVImageBitmapRep::initWithImage(&image);
    rep->setSize(BMPointFromSize(size));
    return rep->image();
}

std::shared_ptr<NSImage> imageFittingFrame(const NSImage& image, CGSize frame)
{
    const auto rep = QVImageBitmapRep::initWithImage(&image);
    rep->setSizeFittingFrame(BMPointFromSize(frame));
    return rep->image();
}

std::shared_ptr<NSImage> imageFillingFrame(const NSImage& image, CGSize frame)
{
    const auto rep = QVImageBitmapRep::initWithImage(&image);
    rep->setSizeFillingFrame(BMPointFromSize(frame));
    return rep->image();
}
