#include "platform/appkit/NSImageResolution.h"

#include <cmath>

namespace {

constexpr double kPointsPerInch = 72;
// Files that count per metre store 144 dpi as 5669 pixels per metre, which reads back
// as 143.99 dpi: a whole number within half a pixel per metre is what was written.
constexpr double kHalfPixelPerMetreInDpi = 0.5 * 0.0254;

}  // namespace

double NSImageEffectiveDpi(double dpi)
{
    if (!std::isfinite(dpi) || dpi < 1) return kPointsPerInch;
    const double whole = std::round(dpi);
    return std::abs(dpi - whole) <= kHalfPixelPerMetreInDpi ? whole : dpi;
}

CGFloat NSImagePointsForPixels(std::size_t pixels, double dpi)
{
    return static_cast<CGFloat>(static_cast<double>(pixels) * kPointsPerInch / NSImageEffectiveDpi(dpi));
}
