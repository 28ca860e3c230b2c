/*
 * Combines image rows, the fill colour or a clear with the bitmap's pixels, weighted by coverage
 * and the clip. Image pixels go row by row through overRow, while fills and clears hand pixman a
 * solid source and a mask. Nothing here ends the sharing with snapshots, so prepareToWrite has to
 * run before the pixels change.
 */
#include "platform/graphics/Composite_p.h"

#include "platform/graphics/OverRow_p.h"

#include <cmath>

namespace {
std::int32_t i32(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

// The fill colour as pixman's 16-bit premultiplied components, built from the 8-bit
// values the bitmap will hold so that an opaque fill stores them exactly.
pixman_color_t premultipliedColor(const std::array<CGFloat, 4>& rgba)
{
    const double alpha = rgba[3];
    const auto component = [](double value) {
        // Multiplying by 257 repeats the byte in both halves: red 1 at alpha 0.5 rounds to 128 and
        // becomes 0x8080.
        return static_cast<std::uint16_t>(std::lround(value * 255) * 257);
    };
    return {component(rgba[0] * alpha), component(rgba[1] * alpha), component(rgba[2] * alpha), component(alpha)};
}

std::uint8_t* rowAt(BitmapContext& context, std::int64_t y)
{
    return context.data + std::size_t(y) * context.bytesPerRow;
}

void applyClip(const BitmapContext& context, CoverageMask& coverage)
{
    if (context.state.clip) coverage.intersectWith(*context.state.clip);
}

void compositeSolid(BitmapContext& context, pixman_op_t op, const pixman_color_t& color, const CoverageMask& coverage)
{
    // An empty mask has no image, and pixman takes a null mask as full coverage.
    if (coverage.area.empty()) return;
    const PixmanImage solid(pixman_image_create_solid_fill(&color));
    const PixmanImage mask = coverage.image();
    const IntRect& r = coverage.area;
    pixman_image_composite32(op, solid.get(), mask.get(), context.target.get(), 0, 0, 0, 0, i32(r.x0), i32(r.y0),
                             i32(r.width()), i32(r.height()));
}
}  // namespace

void compositeOver(BitmapContext& context, const std::uint8_t* pixels, std::int64_t stride, const IntRect& region)
{
    if (region.empty()) return;
    const CoverageMask* clip = context.state.clip.get();
    for (std::int64_t y = region.y0; y < region.y1; ++y) {
        const std::uint8_t* mask = nullptr;
        // The region must lie inside the clip's area, as nothing checks it here. With the clip at
        // (10, 5), stride 16 and the region at (12, 7), the first byte is 2 × 16 + 2 = 34.
        if (clip) mask = clip->bits.data() + (y - clip->area.y0) * clip->stride + (region.x0 - clip->area.x0);
        overRow(pixels + (y - region.y0) * stride, mask, rowAt(context, y) + region.x0 * 4, region.width());
    }
}

void compositeOver(BitmapContext& context, const std::uint8_t* pixels, std::int64_t stride, CoverageMask coverage)
{
    // Coverage comes by value, so the clip changes only this copy; its area stays as it was, and
    // `pixels` still starts at the area's top left.
    applyClip(context, coverage);
    const IntRect& r = coverage.area;
    for (std::int64_t y = r.y0; y < r.y1; ++y)
        overRow(pixels + (y - r.y0) * stride, coverage.bits.data() + (y - r.y0) * coverage.stride,
                rowAt(context, y) + r.x0 * 4, r.width());
}

void fillCoverage(BitmapContext& context, CoverageMask coverage)
{
    applyClip(context, coverage);
    compositeSolid(context, PIXMAN_OP_OVER, premultipliedColor(context.state.fillColor), coverage);
}

void clearCoverage(BitmapContext& context, CoverageMask coverage)
{
    applyClip(context, coverage);
    // OUT_REVERSE with an opaque source keeps dest × (1 − coverage).
    compositeSolid(context, PIXMAN_OP_OUT_REVERSE, {0, 0, 0, 0xffff}, coverage);
}
