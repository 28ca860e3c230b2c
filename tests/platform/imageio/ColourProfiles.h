#pragma once
// Colour profiles for the tests, real ones from the system's free profile set and
// ones built with lcms2, and lcms2's own conversion of device colours to sRGB as the
// reference the decoders are held to.

#include "platform/imageio/ImageIOTestSupport.h"

#include <lcms2.h>

#include <array>
#include <string>
#include <vector>

namespace imageiotest {

// The bytes of /usr/share/color/icc/<name> (icc-profiles-free); empty when missing.
Bytes systemProfile(const std::string& name);

// Display P3: P3 primaries, D65 white, sRGB's curve.
Bytes displayP3Profile();
// Display P3 again, its curves tabulated with so many entries that the profile needs
// several JPEG APP2 segments.
Bytes largeDisplayP3Profile();
// A CMYK output profile whose AToB0 table is a simple ink model.
Bytes cmykProfile();
// A LUT-based RGB profile whose colour table has `gridPoints` per side.
Bytes rgbLUTProfile(int gridPoints);
// A grey printing profile of 20% dot gain at half ink, whose header's rendering intent
// is 0x01000000 (the intent's byte at the wrong end), as some shipped profiles have it.
Bytes dotGainGreyProfile();
// sRGB's primaries and white with a pure power curve of `exponent` (what PNG's gAMA
// of 1 / exponent says without cHRM).
Bytes powerCurveProfile(double exponent);

// lcms2's own floating-point conversion at perceptual intent with black-point
// compensation, clipped to sRGB's gamut, then expressed in CIE L*a*b* (D50). `device`
// holds one pixel's samples in lcms2's floating-point units (RGB and grey 0..1, CMYK
// ink 0..100, L*a*b* as is); `format` is TYPE_RGB_DBL, TYPE_GRAY_DBL, TYPE_CMYK_DBL or
// TYPE_Lab_DBL. `profile` empty means lcms2's L*a*b* profile.
std::vector<std::array<double, 3>> referenceLab(const Bytes& profile, cmsUInt32Number format,
                                                const std::vector<std::array<double, 4>>& device);

// The L*a*b* (D50) of 8-bit sRGB colours: the decoded picture's opaque pixels.
std::vector<std::array<double, 3>> labOfSRGB(const Picture& argb);

// The largest CIE76 colour difference between pairs; a description of the worst.
double largestDeltaE76(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b,
                       std::size_t* worst = nullptr);

// The CIE76 difference that `fraction` (0..1) of the pairs stay within.
double deltaE76Percentile(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b,
                          double fraction);

}  // namespace imageiotest
