#include "BitmapCropManipulator.h"

#include "CGContextCreator.h"
#include "CGContextStateScope_p.h"
#include "CGImageContainer.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPixelLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The frame's bottom edge measured from the bitmap's bottom, for a frame whose y
// counts from the top.
double bottomFromTop(const CGRect& frame, double bitmapHeight)
{
    return bitmapHeight - (frame.origin.y + frame.size.height);
}

bool isWhole(double v)
{
    return std::isfinite(v) && std::floor(v) == v && std::abs(v) <= static_cast<double>(kCGMaxBitmapBytes);
}

// The rows of `picture` under the canvas when the picture's top-left pixel lands on
// canvas pixel (left, top): each canvas pixel either shows exactly one picture pixel
// or stays transparent, as drawing a picture unscaled at a whole-pixel offset over
// transparent black leaves it, so the overlap is copied row by row.
void copyShifted(CGContextRef canvas, CGImageRef picture, std::int64_t left, std::int64_t top)
{
    const auto width = static_cast<std::int64_t>(CGImageGetWidth(picture));
    const auto height = static_cast<std::int64_t>(CGImageGetHeight(picture));
    const auto canvasWidth = static_cast<std::int64_t>(CGBitmapContextGetWidth(canvas));
    const auto canvasHeight = static_cast<std::int64_t>(CGBitmapContextGetHeight(canvas));
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min(left + width, canvasWidth);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min(top + height, canvasHeight);
    if (x0 >= x1 || y0 >= y1) return;
    auto* rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(canvas));
    const std::size_t stride = CGBitmapContextGetBytesPerRow(canvas);
    const std::uint8_t* source = CGImageGetPremultipliedARGBData(picture);
    const auto span = static_cast<std::size_t>(x1 - x0) * 4;
    for (std::int64_t y = y0; y < y1; ++y)
        std::memcpy(rows + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0) * 4,
                    source + static_cast<std::size_t>(((y - top) * width + (x0 - left)) * 4), span);
}

// A canvas of the frame's size holding the old picture shifted so that the frame's
// bottom-left corner lands on the canvas's; no canvas when the creator refuses it.
ARGBContext canvasWithPicture(const BitmapContextManipulator& manipulator, CGRect frame, double bottom)
{
    const BMPoint size = manipulator.bitmapSize();
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextWithSize(frame.size);
    if (!canvas) return canvas;
    const CFRef<::CGImage> picture = manipulator.CGImage();
    if (!picture) return canvas;
    const double canvasHeight = static_cast<double>(CGBitmapContextGetHeight(canvas.get()));
    // The picture's top row, counted from the canvas's top row.
    const double top = canvasHeight + bottom - static_cast<double>(size.y);
    if (isWhole(frame.origin.x) && isWhole(top)) {
        copyShifted(canvas.get(), picture.get(), static_cast<std::int64_t>(-frame.origin.x),
                    static_cast<std::int64_t>(top));
        return canvas;
    }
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
    {
        // Let go before the old context goes, so that the snapshot needs no copy.
        const CFRef<::CGImage> picture = CGImage();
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
