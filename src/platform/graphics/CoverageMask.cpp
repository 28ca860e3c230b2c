#include "platform/graphics/CoverageMask_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// pixman's 16.16 fixed-point coordinates reach ±32768, so large areas are rasterised
// in tiles and every polygon is first cut down to the tile it is drawn into.
constexpr std::int64_t kTile = 4096;

// One Sutherland–Hodgman step: keeps the part of a convex polygon where
// sign · (coordinate − limit) ≤ 0 on the given axis.
DevicePolygon clipAgainst(const DevicePolygon& in, bool onX, double limit, double sign)
{
    DevicePolygon out;
    const auto side = [&](CGPoint p) { return sign * ((onX ? p.x : p.y) - limit); };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const CGPoint a = in[i], b = in[(i + 1) % in.size()];
        const double sa = side(a), sb = side(b);
        if (sa <= 0) out.push_back(a);
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            const double t = sa / (sa - sb);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

DevicePolygon clipToBox(DevicePolygon polygon, double x0, double y0, double x1, double y1)
{
    polygon = clipAgainst(polygon, true, x0, -1);
    polygon = clipAgainst(polygon, true, x1, 1);
    polygon = clipAgainst(polygon, false, y0, -1);
    return clipAgainst(polygon, false, y1, 1);
}

pixman_point_fixed_t toFixed(CGPoint p, double originX, double originY)
{
    return {pixman_double_to_fixed(p.x - originX), pixman_double_to_fixed(p.y - originY)};
}

// Adds one convex polygon's coverage to a tile. pixman samples every pixel on a fixed
// grid and counts each sample once across triangles that share an edge, so a fan
// adds up to exactly the polygon's coverage; ADD saturates where shapes overlap.
void addPolygon(pixman_image_t* tile, const DevicePolygon& polygon, double originX, double originY)
{
    if (polygon.size() < 3) return;
    std::vector<pixman_triangle_t> triangles;
    triangles.reserve(polygon.size() - 2);
    const pixman_point_fixed_t apex = toFixed(polygon[0], originX, originY);
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        triangles.push_back({apex, toFixed(polygon[i], originX, originY), toFixed(polygon[i + 1], originX, originY)});
    pixman_add_triangles(tile, 0, 0, static_cast<int>(triangles.size()), triangles.data());
}

void rasterizeTile(CoverageMask& mask, const std::vector<DevicePolygon>& polygons, const IntRect& tile)
{
    std::uint8_t* origin = mask.bits.data() + (tile.y0 - mask.area.y0) * mask.stride + (tile.x0 - mask.area.x0);
    const PixmanImage view = pixmanView(PIXMAN_a8, tile.width(), tile.height(), origin, mask.stride);
    // A margin keeps the cut edges outside the tile, where they add no coverage.
    const double x0 = double(tile.x0) - 1, y0 = double(tile.y0) - 1;
    const double x1 = double(tile.x1) + 1, y1 = double(tile.y1) + 1;
    for (const DevicePolygon& polygon : polygons)
        addPolygon(view.get(), clipToBox(polygon, x0, y0, x1, y1), double(tile.x0), double(tile.y0));
}
}  // namespace

PixmanImage CoverageMask::image() const
{
    if (area.empty()) return nullptr;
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
    pixman_image_composite32(PIXMAN_OP_IN, src.get(), nullptr, dst.get(),
                             static_cast<std::int32_t>(area.x0 - other.area.x0),
                             static_cast<std::int32_t>(area.y0 - other.area.y0), 0, 0, 0, 0,
                             static_cast<std::int32_t>(area.width()), static_cast<std::int32_t>(area.height()));
}

CoverageMask rasterizePolygons(const std::vector<DevicePolygon>& polygons, const IntRect& area)
{
    CoverageMask mask;
    if (area.empty()) return mask;
    mask.area = area;
    mask.stride = maskStride(area.width());
    mask.bits.assign(static_cast<std::size_t>(mask.stride * area.height()), 0);
    for (std::int64_t ty = area.y0; ty < area.y1; ty += kTile)
        for (std::int64_t tx = area.x0; tx < area.x1; tx += kTile)
            rasterizeTile(mask, polygons, {tx, ty, std::min(tx + kTile, area.x1), std::min(ty + kTile, area.y1)});
    return mask;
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
    if (x1 < x0) return {};
    return pixelsTouched(x0, y0, x1, y1, limit);
}
