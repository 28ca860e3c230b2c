/*
 * Works on coverage held as one byte per pixel: multiplying masks, trimming rows to their covered
 * columns, and bounding or rasterising polygons. A run noted in `solid` has no valid bytes yet, so
 * it must be written out before anything reads that row's bytes. Intersecting does this for its
 * own mask but reads the other's bytes as they stand, so that one must already be complete.
 */
#include "platform/graphics/raster/CoverageMask_p.h"

#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

PixmanImage CoverageMask::image() const
{
    if (area.empty()) return nullptr;
    return pixmanView(PIXMAN_a8, area.width(), area.height(), bits.data(), stride);
}

void CoverageMask::writeSolidRuns()
{
    for (std::size_t row = 0; row < solid.size(); ++row)
        if (!solid[row].empty())
            std::memset(bits.data() + std::int64_t(row) * stride + solid[row].begin, 255,
                        std::size_t(solid[row].end - solid[row].begin));
    // With the list empty, solidColumns reports no run for each row and a second call does
    // nothing.
    solid.clear();
}

void CoverageMask::intersectWith(const CoverageMask& other)
{
    writeSolidRuns();
    if (area.empty()) return;
    // Outside its own area `other` counts as uncovered. Written out rather than as
    // pixman's IN (whose rounding this is) to spare two image set-ups every call.
    const IntRect both = intersect(area, other.area);
    const auto clear = [](std::uint8_t* from, std::int64_t count) {
        if (count > 0) std::fill(from, from + count, std::uint8_t(0));
    };
    for (std::int64_t y = area.y0; y < area.y1; ++y) {
        std::uint8_t* row = bits.data() + (y - area.y0) * stride;
        // Masks side by side can share rows but no columns, so a row test alone would not do.
        if (both.empty() || y < both.y0 || y >= both.y1) {
            clear(row, area.width());
            continue;
        }
        clear(row, both.x0 - area.x0);
        multiplyCoverageRow(row + (both.x0 - area.x0),
                            other.bits.data() + (y - other.area.y0) * other.stride + (both.x0 - other.area.x0),
                            std::size_t(both.width()));
        // For an area of columns 0 to 10 and another of 4 to 20, four bytes are cleared on the
        // left, six multiplied and none cleared here.
        clear(row + (both.x1 - area.x0), area.x1 - both.x1);
    }
}

// Trims zero bytes from both ends; zeros between covered pixels stay inside the span. In 20
// columns with 10 to 12 covered, the left end skips 8, then 2, and the right end steps back 7,
// giving {10, 13}. An uncovered row ends with begin equal to end.
ColumnSpan CoverageMask::coveredColumns(std::int64_t row, std::int64_t from, std::int64_t to) const
{
    const std::uint8_t* bytes = bits.data() + row * stride;
    std::int64_t begin = from, end = to;
    // Eight at a time across the long uncovered stretches beside a shape.
    const auto clear8 = [&](std::int64_t at) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        return word == 0;
    };
    while (begin + 8 <= end && clear8(begin)) begin += 8;
    while (begin < end && bytes[begin] == 0) ++begin;
    while (end - 8 >= begin && clear8(end - 8)) end -= 8;
    while (end > begin && bytes[end - 1] == 0) --end;
    return {begin, end};
}

CoverageMask rasterizePolygons(const std::vector<DevicePolygon>& polygons, const IntRect& area)
{
    if (area.empty()) return {};
    return CoverageRasterizer(area.width()).rasterize(polygons, area);
}

IntRect polygonsBounds(const std::vector<DevicePolygon>& polygons, const IntRect& limit)
{
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (const DevicePolygon& polygon : polygons)
        for (CGPoint p : polygon) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    // Without a single point the infinities are still reversed, which means no bounds.
    if (x1 < x0) return {};
    return pixelsTouched(x0, y0, x1, y1, limit);
}
