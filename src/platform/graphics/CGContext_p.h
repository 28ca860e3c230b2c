#pragma once
// The inside of a bitmap context, shared by the files that draw into it.

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CoverageMask_p.h"
#include "platform/graphics/PixmanImage_p.h"

#include <array>
#include <memory>
#include <vector>

struct GraphicsState {
    CGAffineTransform ctm;
    // Null when nothing clips. Masks are never changed once made, so saved states
    // share them and a restore brings back exactly the clip that was saved.
    std::shared_ptr<const CoverageMask> clip;
    std::array<CGFloat, 4> fillColor{0, 0, 0, 1};
};

struct RasterImage;

struct BitmapContext final : CGContext {
    BitmapContext() = default;
    ~BitmapContext() override;

    std::uint8_t* data = nullptr;  // the caller's, never freed here
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;
    CFRef<CGColorSpace> space;
    PixmanImage target;  // a view of `data`
    GraphicsState state;
    std::vector<GraphicsState> savedStates;
    std::vector<DevicePolygon> path;  // in device space, fixed when each shape is added
    // The snapshots still reading `data` itself (not owned): taken with no copy, they
    // get a copy of the pixels before anything can change them.
    std::vector<RasterImage*> snapshots;
};

// Ends the sharing of the context's buffer with its snapshots, which keep the pixels
// they showed; every operation that writes the pixels, or hands out a pointer through
// which they can be written, calls this first.
void prepareToWrite(BitmapContext& context);

inline BitmapContext& impl(CGContextRef context)
{
    return *static_cast<BitmapContext*>(context);
}

// The whole bitmap in device space.
inline IntRect deviceBounds(const BitmapContext& context)
{
    return {0, 0, static_cast<std::int64_t>(context.width), static_cast<std::int64_t>(context.height)};
}

// Where drawing may change pixels: the bitmap, cut down to the clip's area.
inline IntRect drawableBounds(const BitmapContext& context)
{
    const IntRect bounds = deviceBounds(context);
    return context.state.clip ? intersect(bounds, context.state.clip->area) : bounds;
}

// User space to device space (x right, y down from the top row, as pixman counts).
inline CGAffineTransform userToDevice(const BitmapContext& context)
{
    const CGAffineTransform flip{1, 0, 0, -1, 0, static_cast<CGFloat>(context.height)};
    return CGAffineTransformConcat(context.state.ctm, flip);
}
