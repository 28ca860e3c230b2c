#include "platform/graphics/CGContext.h"

#include "platform/graphics/AffineMath_p.h"
#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/DrawImage_p.h"

namespace {
// A rectangle with a negative side means the same area as its positive twin.
CGRect standardized(CGRect rect)
{
    if (rect.size.width < 0) rect.origin.x += rect.size.width, rect.size.width = -rect.size.width;
    if (rect.size.height < 0) rect.origin.y += rect.size.height, rect.size.height = -rect.size.height;
    return rect;
}

// Image space (top row first) into the rectangle, upright: the top row at the
// rectangle's larger y.
CGAffineTransform imageToUser(CGRect rect, CGImageRef image)
{
    const double w = double(CGImageGetWidth(image)), h = double(CGImageGetHeight(image));
    return {rect.size.width / w, 0, 0, -rect.size.height / h, rect.origin.x, rect.origin.y + rect.size.height};
}
}  // namespace

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    if (!context || !image) return;
    rect = standardized(rect);
    if (!(rect.size.width > 0 && rect.size.height > 0)) return;
    const CGAffineTransform toDevice =
        snapNearWholeNumbers(CGAffineTransformConcat(imageToUser(rect, image), userToDevice(impl(context))));
    if (!invert(toDevice)) return;  // not finite, or flat: nothing to see
    prepareToWrite(impl(context));
    if (toDevice.b == 0 && toDevice.c == 0)
        drawAxisAligned(impl(context), image, toDevice);
    else
        drawTransformed(impl(context), image, toDevice);
}
