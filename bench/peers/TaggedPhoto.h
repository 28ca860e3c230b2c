#pragma once
// The photo as a JPEG file, untagged or tagged with a Display P3 profile (built by
// lcms2), for the cost of colour conversion on decoding.

#include "PeerRun.h"

namespace peers {

// `argb`: premultiplied A, R, G, B of side × side; quality 90, 4:2:0 as cameras write.
Bytes photoJPEG(const Bytes& argb, long side, bool displayP3);

}  // namespace peers
