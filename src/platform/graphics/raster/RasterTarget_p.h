#pragma once
// What drawing needs of a bitmap context: the pixels it writes and the state it draws
// with. The bitmap context (CGContext_p.h) is built on it, so that the machinery here
// draws into one without knowing the rest of the context.

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/raster/CoverageMask_p.h"
#include "platform/graphics/raster/IntRect_p.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct GraphicsState {
    CGAffineTransform ctm;
    // Null when nothing clips. Masks are never changed once made, so saved states
    // share them and a restore brings back exactly the clip that was saved.
    std::shared_ptr<const CoverageMask> clip;
    std::array<CGFloat, 4> fillColor{0, 0, 0, 1};
};

struct RasterTarget {
    std::uint8_t* data = nullptr;  // the caller's, never freed here
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;
    GraphicsState state;
};

// The whole bitmap in device space.
inline IntRect deviceBounds(const RasterTarget& context)
{
    return {0, 0, static_cast<std::int64_t>(context.width), static_cast<std::int64_t>(context.height)};
}

// Where drawing may change pixels: the bitmap, cut down to the clip's area.
inline IntRect drawableBounds(const RasterTarget& context)
{
    const IntRect bounds = deviceBounds(context);
    return context.state.clip ? intersect(bounds, context.state.clip->area) : bounds;
}
