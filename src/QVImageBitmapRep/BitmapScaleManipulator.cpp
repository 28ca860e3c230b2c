#include "BitmapScaleManipulator.h"

#include "CGContextCreator.h"
#include "platform/graphics/CGContext.h"

namespace {

enum class Proportion { fitting, filling };

// The frame operations' ratios are rounded to single precision on purpose: the drawn
// rectangle, and so every resampled edge, depends on it.
float frameScale(BMPoint current, BMPoint frame, Proportion proportion)
{
    const double w = static_cast<double>(current.x);
    const double h = static_cast<double>(current.y);
    const float horizontal = static_cast<float>(static_cast<double>(frame.x) / w);
    const float vertical = static_cast<float>(static_cast<double>(frame.y) / h);
    if (proportion == Proportion::fitting) return vertical > horizontal ? horizontal : vertical;
    return horizontal > vertical ? horizontal : vertical;
}

void redrawInFrame(BitmapScaleManipulator& manipulator, BMPoint frame, Proportion proportion)
{
    const BMPoint current = manipulator.bitmapSize();
    // A rep without a bitmap has nothing to keep in proportion (its ratios would divide
    // by zero); it stays without one.
    if (current.x <= 0 || current.y <= 0) return;
    const double scale = frameScale(current, frame, proportion);
    const double dw = static_cast<double>(current.x) * scale;
    const double dh = static_cast<double>(current.y) * scale;
    const double fw = static_cast<double>(frame.x);
    const double fh = static_cast<double>(frame.y);
    // The draw writes every pixel, the margins too: the canvas is not cleared first.
    ARGBContext canvas = CGContextCreator::newARGBBitmapContextToOverwrite(CGSizeMake(fw, fh));
    {
        // Let go before the old context goes, so that the snapshot needs no copy.
        const CFRef<CGImage> picture = manipulator.CGImage();
        CGContextReplaceWithImage(canvas.get(), CGRectMake(fw / 2 - dw / 2, fh / 2 - dh / 2, dw, dh), picture.get());
    }
    manipulator.setContext(std::move(canvas));
}

// The picture stretched over the whole of `canvas`, which then replaces the bitmap;
// the buffer let go of comes back when `keepOld` asks for it (see exchangeContext).
ARGBContext redrawInto(BitmapScaleManipulator& manipulator, ARGBContext canvas, CGSize size, bool keepOld)
{
    {
        // Let go before the old context goes, so that the snapshot needs no copy.
        const CFRef<::CGImage> picture = manipulator.CGImage();
        CGContextReplaceWithImage(canvas.get(), CGRectMake(0, 0, size.width, size.height), picture.get());
    }
    if (keepOld) return manipulator.exchangeContext(std::move(canvas));
    manipulator.setContext(std::move(canvas));
    return {};
}

CGSize sizeOf(BMPoint size)
{
    return CGSizeMake(static_cast<double>(size.x), static_cast<double>(size.y));
}

}  // namespace

void BitmapScaleManipulator::setSize(BMPoint size)
{
    // Half of each side, from the rep's own pixels: made where they lie. A fresh canvas
    // is fresh memory, whose pages cost more to fault in than the reduction itself
    // when the system has none ready (a first call in a process).
    const BMPoint current = bitmapSize();
    if (current.x % 2 == 0 && current.y % 2 == 0 && size.x == current.x / 2 && size.y == current.y / 2 &&
        reduceByTwoInPlace())
        return;
    (void)redrawInto(*this, CGContextCreator::newARGBBitmapContextToOverwrite(sizeOf(size)), sizeOf(size), false);
}

void BitmapScaleManipulator::setSizeAndBack(BMPoint size)
{
    const BMPoint back = bitmapSize();
    ARGBContext old =
        redrawInto(*this, CGContextCreator::newARGBBitmapContextToOverwrite(sizeOf(size)), sizeOf(size), true);
    // The old buffer has the size to go back to; only a rep that had none of its own
    // needs a new one.
    if (!old) old = CGContextCreator::newARGBBitmapContextToOverwrite(sizeOf(back));
    (void)redrawInto(*this, std::move(old), sizeOf(back), false);
}

void BitmapScaleManipulator::setSizeFittingFrame(BMPoint frame) { redrawInFrame(*this, frame, Proportion::fitting); }

void BitmapScaleManipulator::setSizeFillingFrame(BMPoint frame) { redrawInFrame(*this, frame, Proportion::filling); }
