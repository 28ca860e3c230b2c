#pragma once
// The orientation tag of a JPEG file's EXIF segment, read from untrusted bytes: every
// offset is checked against the segment before it is followed, in either byte order.

#include <cstdint>
#include <span>

namespace imageio {

// `segment` is the payload of an APP1 marker ("Exif\0\0" and a TIFF structure). The
// orientation of its first directory, 1 to 8; 1 when it has none or is malformed; 0
// when the segment is not EXIF at all.
int exifOrientation(std::span<const std::uint8_t> segment);

}  // namespace imageio
