#include "BitmapCropManipulator.h"

#include "CGContextCreator.h"
#include "CGContextStateScope_p.h"
#include "CGImageContainer.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/graphics/kernels/MoveKernels_p.h"
#include "platform/graphics/raster/LastLevelCache_p.h"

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

// The canvas filled with `picture` placed with its top-left pixel on canvas pixel
// (left, top): each canvas pixel either shows exactly one picture pixel or is
// transparent, as drawing a picture unscaled at a whole-pixel offset over transparent
// black leaves it. The canvas comes uncleared: the overlap is copied row by row and
// only what lies outside it is cleared.
void fillShifted(CGContextRef canvas, CGImageRef picture, std::int64_t left, std::int64_t top)
{
    const auto width = static_cast<std::int64_t>(CGImageGetWidth(picture));
    const auto height = static_cast<std::int64_t>(CGImageGetHeight(picture));
    const auto canvasWidth = static_cast<std::int64_t>(CGBitmapContextGetWidth(canvas));
    const auto canvasHeight = static_cast<std::int64_t>(CGBitmapContextGetHeight(canvas));
    auto* rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(canvas));
    const std::size_t stride = CGBitmapContextGetBytesPerRow(canvas);
    const auto at = [&](std::int64_t x, std::int64_t y) {
        return rows + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    };
    const auto clear = [&](std::int64_t x0, std::int64_t x1, std::int64_t y) {
        if (x0 < x1) std::memset(at(x0, y), 0, static_cast<std::size_t>(x1 - x0) * 4);
    };
    const std::int64_t x0 = std::clamp<std::int64_t>(left, 0, canvasWidth);
    const std::int64_t x1 = std::clamp<std::int64_t>(left + width, x0, canvasWidth);
    const std::int64_t y0 = std::clamp<std::int64_t>(top, 0, canvasHeight);
    const std::int64_t y1 = std::clamp<std::int64_t>(top + height, y0, canvasHeight);
    const std::uint8_t* source = CGImageGetPremultipliedARGBData(picture);
    // Rows read and written beyond what the cache holds go around it (as cropInPlace's).
    const std::size_t copied = static_cast<std::size_t>((x1 - x0) * (y1 - y0)) * 4;
    const Stores stores = 2 * copied > lastLevelCacheBytes() ? Stores::Streamed : Stores::Cached;
    for (std::int64_t y = 0; y < canvasHeight; ++y) {
        if (y < y0 || y >= y1 || x0 == x1) {
            clear(0, canvasWidth, y);
            continue;
        }
        clear(0, x0, y);
        copyBytes(source + static_cast<std::size_t>(((y - top) * width + (x0 - left)) * 4), at(x0, y),
                  static_cast<std::size_t>(x1 - x0) * 4, stores);
        clear(x1, canvasWidth, y);
    }
    if (stores == Stores::Streamed) finishStreamedStores();
}

// A canvas of the frame's size holding the old picture shifted so that the frame's
// bottom-left corner lands on the canvas's; no canvas when the creator refuses it.
ARGBContext canvasWithPicture(const BitmapContextManipulator& manipulator, CGRect frame, double bottom)
{
    const BMPoint size = manipulator.bitmapSize();
    const CFRef<::CGImage> picture = manipulator.CGImage();
    // The picture's top row, counted from the canvas's top row.
    const double top = std::round(frame.size.height) + bottom - static_cast<double>(size.y);
    if (picture && isWhole(frame.origin.x) && isWhole(top)) {
        ARGBContext canvas = CGContextCreator::newARGBBitmapContextToOverwrite(frame.size);
        if (canvas)
            fillShifted(canvas.get(), picture.get(), static_cast<std::int64_t>(-frame.origin.x),
                        static_cast<std::int64_t>(top));
        return canvas;
    }
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextToOverwrite(frame.size);
    CGContextReplaceWithImage(canvas.get(),
                              CGRectMake(-frame.origin.x, -bottom, static_cast<double>(size.x),
                                         static_cast<double>(size.y)),
                              picture.get());
    return canvas;
}

// A frame of whole pixels inside the bitmap keeps exactly the pixels it covers, which a
// rep with a buffer of its own keeps where they are: no new canvas to fill, nor the old
// one to free. `bottom` as for canvasWithPicture.
bool cropOwnPixels(BitmapContextManipulator& manipulator, CGRect frame, double bottom)
{
    const BMPoint size = manipulator.bitmapSize();
    const double width = std::round(frame.size.width), height = std::round(frame.size.height);
    const double top = static_cast<double>(size.y) - bottom - height;  // the frame's top row
    if (!isWhole(frame.origin.x) || !isWhole(top) || !isWhole(width) || !isWhole(height)) return false;
    return manipulator.cropInPlace(static_cast<std::int64_t>(frame.origin.x), static_cast<std::int64_t>(top),
                                   static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));
}

}  // namespace

void BitmapCropManipulator::cropFrame(CGRect frame)
{
    if (cropOwnPixels(*this, frame, frame.origin.y)) return;
    setContext(canvasWithPicture(*this, frame, frame.origin.y));
}

void BitmapCropManipulator::cropTopFrame(CGRect frame)
{
    const double height = static_cast<double>(bitmapSize().y);
    if (cropOwnPixels(*this, frame, bottomFromTop(frame, height))) return;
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
