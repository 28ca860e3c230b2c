#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/raster/AffineMath_p.h"
#include "platform/graphics/raster/DrawImage_p.h"

#include <optional>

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

// Image space to device space for drawing `image` in `rect`, or none when nothing would
// be drawn: no image, an empty rectangle, or a mapping that is not finite or is flat.
std::optional<CGAffineTransform> imageToDevice(const BitmapContext& context, CGRect rect, CGImageRef image)
{
    if (!image) return std::nullopt;
    rect = standardized(rect);
    if (!(rect.size.width > 0 && rect.size.height > 0)) return std::nullopt;
    const CGAffineTransform toDevice =
        snapNearWholeNumbers(CGAffineTransformConcat(imageToUser(rect, image), userToDevice(context)));
    if (!invert(toDevice)) return std::nullopt;
    return toDevice;
}

bool isAxisAligned(const CGAffineTransform& t)
{
    return t.b == 0 && t.c == 0;
}

void draw(BitmapContext& context, CGImageRef image, const CGAffineTransform& toDevice)
{
    if (isAxisAligned(toDevice))
        drawAxisAligned(context, image, toDevice);
    else
        drawTransformed(context, image, toDevice);
}
}  // namespace

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    if (!context) return;
    const auto toDevice = imageToDevice(impl(context), rect, image);
    if (!toDevice) return;
    prepareToWrite(impl(context));
    draw(impl(context), image, *toDevice);
}

void CGContextReplaceWithImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    if (!context) return;
    BitmapContext& bitmap = impl(context);
    prepareToWrite(bitmap);
    const auto toDevice = imageToDevice(bitmap, rect, image);
    if (toDevice && isAxisAligned(*toDevice) && replaceAxisAligned(bitmap, image, *toDevice)) return;
    clearAround(bitmap, IntRect{});
    if (toDevice) draw(bitmap, image, *toDevice);
}
