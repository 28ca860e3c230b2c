#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/raster/Composite_p.h"
#include "platform/graphics/raster/DeviceShapes_p.h"
#include "platform/graphics/raster/LastLevelCache_p.h"

#include <algorithm>

namespace {
// A shape whose pixels take more bytes than the last-level cache holds would not stay
// in it: its fill streams past the cache rather than reading every line it writes.
Stores storesFor(const IntRect& area)
{
    return std::size_t(area.width()) * std::size_t(area.height()) * 4 > lastLevelCacheBytes() ? Stores::Streamed
                                                                                      : Stores::Cached;
}

// `use(context, band, stores)` for each band of the shape's coverage; a fill without a
// clip takes its rows' fully covered runs apart from the mask (SolidRuns::apart).
template <class Use>
void inBands(BitmapContext& context, DevicePolygon polygon, Use use, SolidRuns solid = SolidRuns::written)
{
    std::vector<DevicePolygon> shapes;
    if (!polygon.empty()) shapes.push_back(std::move(polygon));
    const IntRect area = polygonsBounds(shapes, drawableBounds(context));
    if (area.empty()) return;
    prepareToWrite(context);
    const Stores stores = storesFor(area);
    if (context.state.clip) solid = SolidRuns::written;
    const ShapeEdges edges(shapes, area);
    CoverageRasterizer rasterizer(area.width());
    CoverageMask band;
    for (std::int64_t y = area.y0; y < area.y1; y += kFillBandRows) {
        rasterizer.rasterize(edges, {area.x0, y, area.x1, std::min(y + kFillBandRows, area.y1)}, band, solid);
        use(context, band, stores);
    }
}

void clearInBand(BitmapContext& context, CoverageMask& band, Stores)
{
    clearCoverage(context, band);
}
}  // namespace

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (context)
        inBands(impl(context), rectPolygon(rect, userToDevice(impl(context))), fillCoverage, SolidRuns::apart);
}

void CGContextFillEllipseInRect(CGContextRef context, CGRect rect)
{
    if (context)
        inBands(impl(context), ellipsePolygon(rect, userToDevice(impl(context))), fillCoverage, SolidRuns::apart);
}

void CGContextClearRect(CGContextRef context, CGRect rect)
{
    if (context) inBands(impl(context), rectPolygon(rect, userToDevice(impl(context))), clearInBand);
}
