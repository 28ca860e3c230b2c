#include "platform/imageio/CIELab_p.h"

#include <algorithm>
#include <cmath>

namespace imageio {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix product(const Matrix& m, const Matrix& n)
{
    Matrix result{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) result[i][j] += m[i][k] * n[k][j];
    return result;
}

// TIFF's CIELab is taken relative to D50, whatever the page's WhitePoint tag says:
// Adobe's TIFF note defines it so, it is the profile connection space's white that
// Lab writers use, and libtiff defaults to it too. D50 is adapted to sRGB's D65 white
// by the Bradford transform.
constexpr std::array<double, 3> kD50White{0.96422, 1.0, 0.82521};
constexpr Matrix kBradfordD50ToD65{{{0.9555766, -0.0230393, 0.0631636},
                                    {-0.0282895, 1.0099416, 0.0210077},
                                    {0.0122982, -0.0204830, 1.3299098}}};
constexpr Matrix kXYZD65ToLinearSRGB{{{3.2404542, -1.5371385, -0.4985314},
                                      {-0.9692660, 1.8760108, 0.0415560},
                                      {0.0556434, -0.2040259, 1.0572252}}};
constexpr Matrix kXYZD50ToLinearSRGB = product(kXYZD65ToLinearSRGB, kBradfordD50ToD65);

// The inverse of L*a*b*'s companding function.
double fromLabCompanded(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta ? t * t * t : 3 * delta * delta * (t - 4.0 / 29.0);
}

std::uint8_t sRGBEncoded(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
}

}  // namespace

std::array<std::uint8_t, 3> sRGBFromCIELab(double L, double a, double b)
{
    const double fy = (L + 16) / 116;
    const std::array<double, 3> xyz{kD50White[0] * fromLabCompanded(fy + a / 500),
                                    kD50White[1] * fromLabCompanded(fy),
                                    kD50White[2] * fromLabCompanded(fy - b / 200)};
    std::array<std::uint8_t, 3> rgb{};
    for (int i = 0; i < 3; ++i)
        rgb[i] = sRGBEncoded(kXYZD50ToLinearSRGB[i][0] * xyz[0] + kXYZD50ToLinearSRGB[i][1] * xyz[1] +
                             kXYZD50ToLinearSRGB[i][2] * xyz[2]);
    return rgb;
}

}  // namespace imageio
