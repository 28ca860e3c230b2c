#pragma once
// The library's value types: pixel positions and sizes, and colours.

#include "platform/appkit/NSColor.h"
#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>

// A pixel position (column from the left, row from the top, both from 0) or a bitmap
// size (x the width, y the height).
struct BMPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// A colour of four components from 0 to 1, not premultiplied.
struct BMPixel {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

// round() (halves away from zero) as a signed 64-bit integer; NaN gives 0 and values
// beyond the integer range give its nearest end.
std::int64_t BMRoundToInt64(double value);

BMPoint BMPointMake(std::int64_t x, std::int64_t y);
// Each side rounded halves away from zero.
BMPoint BMPointFromSize(CGSize size);
BMPoint BMPointFromPoint(CGPoint point);
bool BMPointEquals(BMPoint a, BMPoint b);

BMPixel BMPixelMake(double red, double green, double blue, double alpha);
// A calibrated, not premultiplied colour of the four components, unchanged.
std::shared_ptr<NSColor> NSColorFromBMPixel(BMPixel pixel);
