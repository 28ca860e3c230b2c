/*
 * Colours are clamped once, when created, so reading one back just copies four components, with no
 * range check.
 */
#include "platform/graphics/CGColor.h"

#include <algorithm>
#include <cmath>

namespace {
struct DeviceColor final : CGColor {
    CGFloat components[4] = {0, 0, 0, 1};
};

CGFloat clampUnit(CGFloat value)
{
    // std::clamp would hand NaN straight back, since its comparisons with NaN are false.
    if (std::isnan(value)) return 0;
    return std::clamp(value, CGFloat(0), CGFloat(1));
}
}  // namespace

CGColorRef CGColorCreateDeviceRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    auto* color = new DeviceColor;
    color->components[0] = clampUnit(red);
    color->components[1] = clampUnit(green);
    color->components[2] = clampUnit(blue);
    color->components[3] = clampUnit(alpha);
    return color;
}

void CGColorGetComponents(CGColorRef color, CGFloat components[4])
{
    // Its initial components make a null colour read as opaque black.
    const DeviceColor fallback;
    // The downcast relies on every CGColor being a DeviceColor.
    std::copy_n(color ? static_cast<const DeviceColor*>(color)->components : fallback.components, 4, components);
}

CGColorRef CGColorRetain(CGColorRef color)
{
    if (color) CFRetain(color);
    return color;
}

void CGColorRelease(CGColorRef color)
{
    if (color) CFRelease(color);
}
