#pragma once
// CIE L*a*b* samples (TIFF's CIELab pages) to sRGB.

#include <array>
#include <cstdint>

namespace imageio {

// L* from 0 to 100, a* and b* signed; the sRGB colour, rounded and clamped to 0..255.
std::array<std::uint8_t, 3> sRGBFromCIELab(double L, double a, double b);

}  // namespace imageio
