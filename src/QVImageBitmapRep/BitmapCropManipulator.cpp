#include "BitmapCropManipulator.h"

#include "CGContextCreator.h"
#include "CGContextStateScope_p.h"
#include "CGImageContainer.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

namespace {

// The frame's bottom edge measured from the bitmap's bottom, for a frame whose y
// counts from the top.
double bottomFromTop(const CGRect& frame, double bitmapHeight)
{
    return bitmapHeight - (frame.origin.y + frame.size.height);
}

// A canvas of the frame's size holding the old picture shifted so that the frame's
// bottom-left corner lands on the canvas's; no canvas when the creator refuses it.
ARGBContext canvasWithPicture(const BitmapContextManipulator& manipulator, CGRect frame, double bottom)
{
    const BMPoint size = manipulator.bitmapSize();
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextWithSize(frame.size);
    const CFRef<::CGImage> picture = manipulator.CGImage();
    CGContextDrawImage(canvas.get(),
                       CGRectMake(-frame.origin.x, -bottom, static_cast<double>(size.x), static_cast<double>(size.y)),
                       picture.get());
    return canvas;
}

}  // namespace

void BitmapCropManipulator::cropFrame(CGRect frame)
{
    setContext(canvasWithPicture(*this, frame, frame.origin.y));
}

void BitmapCropManipulator::cropTopFrame(CGRect frame)
{
    const double height = static_cast<double>(bitmapSize().y);
    setContext(canvasWithPicture(*this, frame, bottomFromTop(frame, height)));
}

void BitmapCropManipulator::cropTopEllipse(CGRect frame)
{
    const CGRect whole = CGRectMake(std::round(frame.origin.x), std::round(frame.origin.y),
                                    std::round(frame.size.width), std::round(frame.size.height));
    const BMPoint size = bitmapSize();
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextWithSize(whole.size);
    const CFRef<::CGImage> picture = CGImage();
    {
        const CGContextStateScope state(canvas.get());
        CGContextBeginPath(canvas.get());
        CGContextAddEllipseInRect(canvas.get(), CGRectMake(0, 0, whole.size.width, whole.size.height));
        CGContextClip(canvas.get());
        CGContextDrawImage(canvas.get(),
                           CGRectMake(-whole.origin.x, -bottomFromTop(whole, static_cast<double>(size.y)),
                                      static_cast<double>(size.x), static_cast<double>(size.y)),
                           picture.get());
    }
    setContext(std::move(canvas));
}

CFRef<::CGImage> BitmapCropManipulator::croppedImageWithFrame(CGRect frame) const
{
    // The snapshot keeps its own pixels, so the canvas (context, then buffer) can go
    // when this returns.
    const ARGBContext canvas = canvasWithPicture(*this, frame, frame.origin.y);
    const CFRef<::CGImage> piece = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(canvas.get()));
    return CGImageReturnAutoreleased(piece.get());
}
