#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/Composite_p.h"
#include "platform/graphics/DeviceShapes_p.h"

#include <algorithm>

namespace {
// Rows of coverage made and used at a time: a band's mask stays in the cache, and no
// mask the size of the shape is held.
constexpr std::int64_t kBandRows = 64;

void inBands(BitmapContext& context, DevicePolygon polygon, void (*use)(BitmapContext&, CoverageMask&))
{
    std::vector<DevicePolygon> shapes;
    if (!polygon.empty()) shapes.push_back(std::move(polygon));
    const IntRect area = polygonsBounds(shapes, drawableBounds(context));
    if (area.empty()) return;
    prepareToWrite(context);
    CoverageRasterizer rasterizer(area.width());
    CoverageMask band;
    for (std::int64_t y = area.y0; y < area.y1; y += kBandRows) {
        rasterizer.rasterize(shapes, {area.x0, y, area.x1, std::min(y + kBandRows, area.y1)}, band);
        use(context, band);
    }
}
}  // namespace

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (context) inBands(impl(context), rectPolygon(rect, userToDevice(impl(context))), fillCoverage);
}

void CGContextFillEllipseInRect(CGContextRef context, CGRect rect)
{
    if (context) inBands(impl(context), ellipsePolygon(rect, userToDevice(impl(context))), fillCoverage);
}

void CGContextClearRect(CGContextRef context, CGRect rect)
{
    if (context) inBands(impl(context), rectPolygon(rect, userToDevice(impl(context))), clearCoverage);
}
