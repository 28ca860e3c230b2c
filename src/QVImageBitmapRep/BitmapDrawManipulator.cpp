#include "BitmapDrawManipulator.h"

#include "CGContextStateScope_p.h"
#include "platform/graphics/CGContext.h"

void BitmapDrawManipulator::drawImage(CGImageRef image, CGRect inRect)
{
    const double height = static_cast<double>(bitmapSize().y);
    CGContextRef target = context();
    {
        const CGContextStateScope state(target);
        // The rectangle is turned over rather than the coordinates, so the image
        // stays upright.
        CGContextDrawImage(target,
                           CGRectMake(inRect.origin.x, height - (inRect.origin.y + inRect.size.height),
                                      inRect.size.width, inRect.size.height),
                           image);
    }
    setNeedsUpdate(true);
}

void BitmapDrawManipulator::drawEllipseInFrame(CGRect frame, CGColorRef color)
{
    CGContextRef target = context();
    {
        const CGContextStateScope state(target);
        // A filled ellipse looks the same either way up, so here the coordinates are
        // turned and the frame is passed as it is.
        CGContextScaleCTM(target, 1, -1);
        CGContextTranslateCTM(target, 0, -static_cast<double>(bitmapSize().y));
        CGContextSetFillColorWithColor(target, color);
        CGContextFillEllipseInRect(target, frame);
    }
    setNeedsUpdate(true);
}
