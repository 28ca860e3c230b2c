#include "platform/graphics/raster/Composite_p.h"

#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The fill colour as the 8-bit premultiplied bytes the bitmap will hold, in its byte
// order, so that an opaque fill stores them exactly.
std::array<std::uint8_t, 4> premultipliedColor(const std::array<CGFloat, 4>& rgba)
{
    const double alpha = rgba[3];
    const auto component = [](double value) { return static_cast<std::uint8_t>(std::lround(value * 255)); };
    return {component(alpha), component(rgba[0] * alpha), component(rgba[1] * alpha), component(rgba[2] * alpha)};
}

std::uint8_t* rowAt(RasterTarget& context, std::int64_t y)
{
    return context.data + std::size_t(y) * context.bytesPerRow;
}

void applyClip(const RasterTarget& context, CoverageMask& coverage)
{
    if (context.state.clip) coverage.intersectWith(*context.state.clip);
}

// A shape too large for the caches has its partly covered pixels, read before they
// are written, in rows too far apart for the hardware to fetch ahead: each would wait
// on memory (40 % of the fill loop's samples for a 4096² ellipse). So the pixels at
// both ends of the next row's covered columns are asked for while a row is filled.
void prefetchEnds(const std::uint8_t* row, const ColumnSpan& span)
{
    if (span.empty()) return;
    __builtin_prefetch(row + span.begin * 4);
    __builtin_prefetch(row + (span.end - 1) * 4);
}

// overRow through a coverage row; onto a row of transparent black (a fresh canvas
// drawn through a clip) it reduces to the source scaled by the coverage.
void masked(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::int64_t count)
{
    if (isTransparentBlackRow(dst, std::size_t(count))) coverRow(src, mask, dst, std::size_t(count));
    else overRow(src, mask, dst, std::size_t(count));
}
}  // namespace

void compositeOver(RasterTarget& context, const std::uint8_t* pixels, std::int64_t stride, const IntRect& region)
{
    if (region.empty()) return;
    const CoverageMask* clip = context.state.clip.get();
    for (std::int64_t y = region.y0; y < region.y1; ++y) {
        std::uint8_t* dst = rowAt(context, y) + region.x0 * 4;
        const std::uint8_t* src = pixels + (y - region.y0) * stride;
        if (clip) {
            // Only the clip's covered columns change, and the rest of the row is not read.
            const std::int64_t offset = region.x0 - clip->area.x0, row = y - clip->area.y0;
            const ColumnSpan span = clip->coveredColumns(row);
            const std::int64_t from = std::max(span.begin - offset, std::int64_t(0));
            const std::int64_t to = std::min(span.end - offset, region.width());
            if (from < to)
                masked(src + from * 4, clip->bits.data() + row * clip->stride + offset + from, dst + from * 4, to - from);
            continue;
        }
        // Over transparent black the source stays as it is: a fresh canvas (every
        // resize, crop and rotation draws into one) takes a plain copy.
        const auto width = std::size_t(region.width());
        if (isTransparentBlackRow(dst, width)) std::memcpy(dst, src, width * 4);
        else overRow(src, nullptr, dst, width);
    }
}

void compositeOver(RasterTarget& context, const std::uint8_t* pixels, std::int64_t stride, CoverageMask& coverage)
{
    coverage.writeSolidRuns();
    applyClip(context, coverage);
    const IntRect& r = coverage.area;
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        // A turned picture covers about half of its box: the rest of each row is left
        // unread, and a fresh canvas's pages there untouched.
        const ColumnSpan span = coverage.coveredColumns(y - r.y0);
        if (span.empty()) continue;
        masked(pixels + (y - r.y0) * stride + span.begin * 4,
               coverage.bits.data() + (y - r.y0) * coverage.stride + span.begin,
               rowAt(context, y) + (r.x0 + span.begin) * 4, span.end - span.begin);
    }
}

namespace {
// A row of a fill: the covered columns left of its solid run, the run, and those right
// of it; without a solid run, all its covered columns are `left`.
struct FillRuns {
    ColumnSpan left, solid, right;
};

FillRuns fillRunsOf(const CoverageMask& coverage, std::int64_t row)
{
    const ColumnSpan solid = coverage.solidColumns(row);
    if (solid.empty()) return {coverage.coveredColumns(row), {}, {}};
    return {coverage.coveredColumns(row, 0, solid.begin), solid,
            coverage.coveredColumns(row, solid.end, coverage.area.width())};
}

ColumnSpan outerColumns(const FillRuns& runs)
{
    ColumnSpan outer{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (const ColumnSpan& span : {runs.left, runs.solid, runs.right})
        if (!span.empty()) outer = {std::min(outer.begin, span.begin), std::max(outer.end, span.end)};
    return outer.empty() ? ColumnSpan{} : outer;
}
}  // namespace

void fillCoverage(RasterTarget& context, CoverageMask& coverage, Stores stores)
{
    applyClip(context, coverage);
    const IntRect& r = coverage.area;
    if (r.empty()) return;
    const std::array<std::uint8_t, 4> colour = premultipliedColor(context.state.fillColor);
    // Only the covered columns of a row are filled, its solid run without reading a
    // mask; each row's are found while the row before is filled.
    FillRuns next = fillRunsOf(coverage, 0);
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        const FillRuns runs = next;
        if (y + 1 < r.y1) {
            next = fillRunsOf(coverage, y + 1 - r.y0);
            if (stores == Stores::Streamed) prefetchEnds(rowAt(context, y + 1) + r.x0 * 4, outerColumns(next));
        }
        std::uint8_t* row = rowAt(context, y) + r.x0 * 4;
        const std::uint8_t* mask = coverage.bits.data() + (y - r.y0) * coverage.stride;
        const auto masked = [&](const ColumnSpan& span) {
            if (!span.empty())
                fillRow(colour, mask + span.begin, row + span.begin * 4, std::size_t(span.end - span.begin), stores);
        };
        masked(runs.left);
        if (!runs.solid.empty())
            fillSolidRow(colour, row + runs.solid.begin * 4, std::size_t(runs.solid.end - runs.solid.begin), stores);
        masked(runs.right);
    }
    if (stores == Stores::Streamed) finishStreamedStores();
}

void clearCoverage(RasterTarget& context, CoverageMask& coverage)
{
    coverage.writeSolidRuns();
    applyClip(context, coverage);
    const IntRect& r = coverage.area;
    for (std::int64_t y = r.y0; y < r.y1; ++y)
        clearRow(coverage.bits.data() + (y - r.y0) * coverage.stride, rowAt(context, y) + r.x0 * 4,
                 std::size_t(r.width()));
}
