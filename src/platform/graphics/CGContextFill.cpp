#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/Composite_p.h"
#include "platform/graphics/DeviceShapes_p.h"

namespace {
CoverageMask coverageOf(const BitmapContext& context, DevicePolygon polygon)
{
    std::vector<DevicePolygon> shapes;
    if (!polygon.empty()) shapes.push_back(std::move(polygon));
    return rasterizePolygons(shapes, polygonsBounds(shapes, drawableBounds(context)));
}
}  // namespace

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (context) fillCoverage(impl(context), coverageOf(impl(context), rectPolygon(rect, userToDevice(impl(context)))));
}

void CGContextFillEllipseInRect(CGContextRef context, CGRect rect)
{
    if (context) fillCoverage(impl(context), coverageOf(impl(context), ellipsePolygon(rect, userToDevice(impl(context)))));
}

void CGContextClearRect(CGContextRef context, CGRect rect)
{
    if (context) clearCoverage(impl(context), coverageOf(impl(context), rectPolygon(rect, userToDevice(impl(context)))));
}
