#pragma once
// The inside of a bitmap context, shared by the files that draw into it.

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/raster/CoverageMask_p.h"
#include "platform/graphics/raster/PixmanImage_p.h"
#include "platform/graphics/raster/RasterTarget_p.h"

#include <vector>

struct RasterImage;

// The pixels, their size and the drawing state are the RasterTarget's.
struct BitmapContext final : CGContext, RasterTarget {
    BitmapContext() = default;
    ~BitmapContext() override;

    CFRef<CGColorSpace> space;
    PixmanImage target;  // a view of `data`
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

// User space to device space (x right, y down from the top row, as pixman counts).
inline CGAffineTransform userToDevice(const BitmapContext& context)
{
    const CGAffineTransform flip{1, 0, 0, -1, 0, static_cast<CGFloat>(context.height)};
    return CGAffineTransformConcat(context.state.ctm, flip);
}
