#include "BitmapRotationManipulator.h"

#include "BitmapRotationGeometry_p.h"
#include "CGContextCreator.h"
#include "CGContextStateScope_p.h"
#include "CGImageContainer.h"
#include "platform/graphics/CGContext.h"

#include <cmath>

namespace {

// 0 and −0 leave the bitmap alone. So does an angle that is not finite: no turn is
// defined for it, and its box would be NaN.
bool turnsNothing(double angle)
{
    return angle == 0 || !std::isfinite(angle);
}

ARGBContext rotatedCanvas(const BitmapContextManipulator& manipulator, const BitmapRotationGeometry& geometry)
{
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextWithSize(geometry.canvas);
    const CFRef<::CGImage> picture = manipulator.CGImage();
    {
        const CGContextStateScope state(canvas.get());
        CGContextTranslateCTM(canvas.get(), geometry.translation.x, geometry.translation.y);
        CGContextRotateCTM(canvas.get(), geometry.radians);
        CGContextDrawImage(canvas.get(), geometry.pictureRect, picture.get());
    }
    return canvas;
}

}  // namespace

CGPoint BitmapRotationManipulator::locationForAngle(double degrees, double radius)
{
    return BitmapRotationLocationForAngle(degrees, radius);
}

void BitmapRotationManipulator::rotate(double angle)
{
    if (turnsNothing(angle)) return;
    const auto geometry = BitmapRotationGeometryMake(bitmapSize(), angle, BitmapRotationCanvas::Unrounded);
    setContext(rotatedCanvas(*this, geometry));
}

CFRef<::CGImage> BitmapRotationManipulator::imageByRotating(double angle) const
{
    if (turnsNothing(angle)) return CGImage();
    const auto geometry = BitmapRotationGeometryMake(bitmapSize(), angle, BitmapRotationCanvas::RoundedUp);
    // The snapshot keeps its own pixels; the canvas (context, then buffer) goes here.
    const ARGBContext canvas = rotatedCanvas(*this, geometry);
    const CFRef<::CGImage> rotated = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(canvas.get()));
    return CGImageReturnAutoreleased(rotated.get());
}
