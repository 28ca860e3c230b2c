#include "BMTypes.h"

#include <cmath>

std::int64_t BMRoundToInt64(double value)
{
    // Conversion of a value outside the integer range is undefined, so such values
    // (and NaN) are pinned to the nearest representable size instead.
    constexpr double limit = 9223372036854774784.0;  // the largest double below 2^63
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= limit) return static_cast<std::int64_t>(limit);
    if (rounded <= -limit) return -static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(rounded);
}

BMPoint BMPointMake(std::int64_t x, std::int64_t y) { return {x, y}; }

BMPoint BMPointFromSize(CGSize size)
{
    return {BMRoundToInt64(size.width), BMRoundToInt64(size.height)};
}

BMPoint BMPointFromPoint(CGPoint point)
{
    return {BMRoundToInt64(point.x), BMRoundToInt64(point.y)};
}

bool BMPointEquals(BMPoint a, BMPoint b) { return a.x == b.x && a.y == b.y; }

BMPixel BMPixelMake(double red, double green, double blue, double alpha) { return {red, green, blue, alpha}; }

std::shared_ptr<NSColor> NSColorFromBMPixel(BMPixel pixel)
{
    return NSColor::colorWithCalibratedRed(pixel.red, pixel.green, pixel.blue, pixel.alpha);
}
