#pragma once
// lcms2 as the decoders use it: one private, plugin-free context that prints nothing,
// profiles opened from bounded bytes, and the test that tells a profile which only
// restates sRGB (so that a picture tagged with it needs no conversion).

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace imageio {

// Larger embedded profiles are ignored: real ones (even big printer LUTs) stay well
// under this, and a hostile one must not cost more memory than a picture row budget.
constexpr std::size_t kMaxColourProfileBytes = std::size_t{4} << 20;

// The context every profile and transform of the decoders belongs to. Its error
// handler is silent: a damaged profile is simply not used.
cmsContext colourContext();

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

// The profile held in `bytes`; null when it is empty, too large or not readable.
ProfileHandle openColourProfile(std::span<const std::uint8_t> bytes);

// sRGB itself, built by lcms2 (no file is read).
ProfileHandle newSRGBProfile();

// True when converting from `profile` to sRGB would change nothing that 8 bits can
// show: an RGB matrix/shaper profile whose colorants and curves are sRGB's, or a grey
// profile whose curve is sRGB's (whoever wrote it, whatever its version or name).
// A profile's colour space and device class as numbers: a hostile profile may name
// ones no enumerator of lcms2 names, which are no valid values of its enum types.
std::uint32_t colourSpaceSignature(cmsHPROFILE profile);
std::uint32_t deviceClassSignature(cmsHPROFILE profile);

bool isSRGBEquivalent(cmsHPROFILE profile);

// True when the profile holds LUTs (AToB or DToB tags), which lcms2 then converts
// through, whatever its matrix says.
bool hasColourLUTs(cmsHPROFILE profile);

// The bytes of the sRGB profile that our TIFF files embed, made once.
std::span<const std::uint8_t> sRGBProfileBytes();

}  // namespace imageio
