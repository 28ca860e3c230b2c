// The crop, rotation and draw operations of the image bitmap rep: each goes to the
// manipulator of its kind.

#include "BitmapCropManipulator.h"
#include "BitmapDrawManipulator.h"
#include "BitmapRotationManipulator.h"
#include "QVImageBitmapRep.h"

// The first call that needs a manipulator builds the whole list; later crop, rotation and draw
// calls find the same objects until generateBaseClasses() replaces them.
void QVImageBitmapRep::cropFrame(CGRect frame) { manipulator<BitmapCropManipulator>().cropFrame(frame); }

void QVImageBitmapRep::cropTopFrame(CGRect frame) { manipulator<BitmapCropManipulator>().cropTopFrame(frame); }

void QVImageBitmapRep::cropTopEllipse(CGRect frame) { manipulator<BitmapCropManipulator>().cropTopEllipse(frame); }

CFRef<::CGImage> QVImageBitmapRep::croppedImageWithFrame(CGRect frame) const
{
    // In a const method the const overload of manipulator() is chosen, so only const operations of
    // the crop manipulator can be called here. The list may still be built by this call, because
    // it is mutable.
    return manipulator<BitmapCropManipulator>().croppedImageWithFrame(frame);
}

void QVImageBitmapRep::rotate(double angle) { manipulator<BitmapRotationManipulator>().rotate(angle); }

CFRef<::CGImage> QVImageBitmapRep::imageByRotating(double angle) const
{
    return manipulator<BitmapRotationManipulator>().imageByRotating(angle);
}

void QVImageBitmapRep::drawImage(CGImageRef image, CGRect inRect)
{
    manipulator<BitmapDrawManipulator>().drawImage(image, inRect);
}

void QVImageBitmapRep::drawEllipseInFrame(CGRect frame, CGColorRef color)
{
    manipulator<BitmapDrawManipulator>().drawEllipseInFrame(frame, color);
}
