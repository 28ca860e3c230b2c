#pragma once
// The photo as a JPEG file, untagged or tagged with a Display P3 profile (built by
// lcms2) or with a profile file's bytes, for the cost of colour conversion on decoding.

#include "PeerRun.h"

namespace peers {

// `argb`: premultiplied A, R, G, B of side × side; quality 90, 4:2:0 as cameras write.
Bytes photoJPEG(const Bytes& argb, long side, bool displayP3);
// The same with `profile` embedded (none when empty).
Bytes photoJPEGWithProfile(const Bytes& argb, long side, const Bytes& profile);

// The Adobe RGB (1998)-compatible matrix/shaper profile of icc-profiles-free, the
// kind a camera set to Adobe RGB embeds.
inline constexpr const char* kAdobeRGBProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

}  // namespace peers
