#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/Composite_p.h"
#include "platform/graphics/DeviceShapes_p.h"

namespace {
CoverageMask coverageOf(const CGContext& context, DevicePolygon polygon)
{
    std::vector<DevicePolygon> shapes;
    if (!polygon.empty()) shapes.push_back(std::move(polygon));
    return rasterizePolygons(shapes, polygonsBounds(shapes, drawableBounds(context)));
}
}  // namespace

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (context) fillCoverage(*context, coverageOf(*context, rectPolygon(rect, userToDevice(*context))));
}

void CGContextFillEllipseInRect(CGContextRef context, CGRect rect)
{
    if (context) fillCoverage(*context, coverageOf(*context, ellipsePolygon(rect, userToDevice(*context))));
}

void CGContextClearRect(CGContextRef context, CGRect rect)
{
    if (context) clearCoverage(*context, coverageOf(*context, rectPolygon(rect, userToDevice(*context))));
}
