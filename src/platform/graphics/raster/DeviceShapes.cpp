#include "platform/graphics/raster/DeviceShapes_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
bool allFinite(const DevicePolygon& polygon)
{
    return std::all_of(polygon.begin(), polygon.end(),
                       [](CGPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Vertices on the curve: the chord of an arc of angle 2π/n strays r·(1 − cos(π/n))
// ≈ r·π²/(2n²) from it, kept below kTolerance pixels.
int vertexCount(double deviceRadius)
{
    constexpr double kTolerance = 0.004;
    const double n = std::numbers::pi * std::sqrt(deviceRadius / (2 * kTolerance));
    return static_cast<int>(std::clamp(std::ceil(n / 4) * 4, 16.0, 16384.0));
}
}  // namespace

DevicePolygon rectPolygon(CGRect rect, const CGAffineTransform& toDevice)
{
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    const double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    DevicePolygon polygon;
    for (CGPoint p : {CGPoint{x0, y0}, CGPoint{x1, y0}, CGPoint{x1, y1}, CGPoint{x0, y1}})
        polygon.push_back(CGPointApplyAffineTransform(p, toDevice));
    if (!allFinite(polygon)) return {};
    return polygon;
}

DevicePolygon ellipsePolygon(CGRect rect, const CGAffineTransform& toDevice)
{
    const double rx = rect.size.width / 2, ry = rect.size.height / 2;
    if (!(rx != 0 && ry != 0)) return {};
    const CGPoint centre = CGPointApplyAffineTransform(
        {rect.origin.x + rx, rect.origin.y + ry}, toDevice);
    // The semi-axes' images; the ellipse is centre + cos t · u + sin t · v.
    const CGPoint u{toDevice.a * rx, toDevice.b * rx};
    const CGPoint v{toDevice.c * ry, toDevice.d * ry};
    const double radius = std::max(std::hypot(u.x, u.y), std::hypot(v.x, v.y));
    if (!std::isfinite(radius) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return {};
    const int n = vertexCount(radius);
    DevicePolygon polygon(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n;
        const double c = std::cos(t), s = std::sin(t);
        polygon[static_cast<std::size_t>(i)] = {centre.x + c * u.x + s * v.x, centre.y + c * u.y + s * v.y};
    }
    // Finite axes and centre may still sum past the largest double.
    if (!allFinite(polygon)) return {};
    return polygon;
}
