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

std::shared_ptr<NSImage> QVImageBitmapRep::image() const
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

const QVImageBitmapRep::ManipulatorList& QVImageBitmapRep::madeBaseClasses() const
{
    // A const rep makes its list too. The manipulators keep a plain pointer back for
    // the changing operations; a const rep hands them out only as const manipulators,
    // whose operations read the rep as const, so none of them can change it. Making
    // the list touches nothing but the mutable list itself.
    if (baseClasses_.empty()) const_cast<QVImageBitmapRep*>(this)->generateBaseClasses();
    return baseClasses_;
}

std::shared_ptr<QVImageBitmapRep> QVImageBitmapRep::copyWithZone(void* /*zone*/) const
{
    const BMPoint size = bitmapSize();
    if (size.x == 0 || size.y == 0) return nullptr;
    auto copy = std::make_shared<QVImageBitmapRep>();
    copy->initialiseAsCopyOf(*this);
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
