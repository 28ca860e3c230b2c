#pragma once
// How a file's resolution gives its picture a size in points (72 to the inch), as
// NSImage sizes the pictures it reads.

#include "platform/graphics/CGGeometry.h"

#include <cstddef>

// The resolution a picture is sized by: 72 for a missing or nonsensical one (not
// finite, or below 1); a value within half a pixel per metre of a whole number of dots
// per inch is that number (PNG stores 144 dpi as 5669 pixels per metre).
double NSImageEffectiveDpi(double dpi);

// `pixels` at `dpi`, in points.
CGFloat NSImagePointsForPixels(std::size_t pixels, double dpi);
