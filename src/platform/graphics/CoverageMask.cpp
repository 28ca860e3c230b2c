/*
 * Produces antialiased coverage from polygons, finds the pixels they touch and multiplies one mask
 * by another. Intersecting changes a mask's bits but never its area, so offsets computed from the
 * area stay good.
 */
#include "platform/graphics/CoverageMask_p.h"

#include <algorithm>
#include <cmath>
#include <limits>


PixmanImage CoverageMask::image() const
{
    if (area.empty()) return nullptr;
    // The view points into `bits`, so it must not be used once they are resized or freed.
    return pixmanView(PIXMAN_a8, area.width(), area.height(), bits.data(), stride);
}

void CoverageMask::intersectWith(const CoverageMask& other)
{
    if (area.empty()) return;
    if (intersect(area, other.area).empty()) {
        std::fill(bits.begin(), bits.end(), std::uint8_t(0));
        return;
    }
    // Outside its own area `other` reads as transparent, which IN turns into 0.
    const PixmanImage src = other.image(), dst = image();
    // The source offset lines up the two areas: 10 against 4 reads from column 6. Coverage 128
    // under 128 becomes 64.
    pixman_image_composite32(PIXMAN_OP_IN, src.get(), nullptr, dst.get(),
                             static_cast<std::int32_t>(area.x0 - other.area.x0),
                             static_cast<std::int32_t>(area.y0 - other.area.y0), 0, 0, 0, 0,
                             static_cast<std::int32_t>(area.width()), static_cast<std::int32_t>(area.height()));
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
    // The bounds are still inverted when there was no point to widen them.
    if (x1 < x0) return {};
    return pixelsTouched(x0, y0, x1, y1, limit);
}
