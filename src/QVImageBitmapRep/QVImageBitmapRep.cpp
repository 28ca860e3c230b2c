#include "QVImageBitmapRep.h"

#include "BitmapCropManipulator.h"
#include "BitmapDrawManipulator.h"
#include "BitmapRotationManipulator.h"
#include "BitmapScaleManipulator.h"
#include "OSCommonImage.h"
#include "platform/graphics/CGContext.h"

std::shared_ptr<QVImageBitmapRep> QVImageBitmapRep::imageBitmapRepWithCGSize(CGSize size)
{
    return initWithSize(BMPointFromSize(size));
}

std::shared_ptr<QVImageBitmapRep> QVImageBitmapRep::imageBitmapRepWithImage(const NSImage* image)
{
    return initWithImage(image);
}

std::shared_ptr<NSImage> QVImageBitmapRep::image()
{
    const CFRef<::CGImage> snapshot = CGImage();
    if (!snapshot) return nullptr;
    return QVImageFromCGImage(snapshot.get());
}

void QVImageBitmapRep::generateBaseClasses()
{
    // The order is the order in which an operation looks for its manipulator.
    baseClasses_ = {
        std::make_shared<BitmapCropManipulator>(this),
        std::make_shared<BitmapScaleManipulator>(this),
        std::make_shared<BitmapRotationManipulator>(this),
        std::make_shared<BitmapDrawManipulator>(this),
    };
}

std::shared_ptr<QVImageBitmapRep> QVImageBitmapRep::copyWithZone(void* /*zone*/)
{
    const BMPoint size = bitmapSize();
    auto copy = QVImageBitmapRep::initWithSize(size);
    if (!copy) return nullptr;
    const CFRef<::CGImage> snapshot = CGImage();
    CGContextDrawImage(copy->context(),
                       CGRectMake(0, 0, static_cast<CGFloat>(size.x), static_cast<CGFloat>(size.y)),
                       snapshot.get());
    copy->setNeedsUpdate(true);
    return copy;
}

void QVImageBitmapRep::setSize(BMPoint size) { manipulator<BitmapScaleManipulator>().setSize(size); }

void QVImageBitmapRep::setSizeFittingFrame(BMPoint frame)
{
    manipulator<BitmapScaleManipulator>().setSizeFittingFrame(frame);
}

void QVImageBitmapRep::setSizeFillingFrame(BMPoint frame)
{
    manipulator<BitmapScaleManipulator>().setSizeFillingFrame(frame);
}
