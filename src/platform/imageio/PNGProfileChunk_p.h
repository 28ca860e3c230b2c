#pragma once
// A PNG file's iCCP chunk read from its bytes, for the profiles libpng sets aside (it
// refuses some that real files carry, such as one whose header names a rendering
// intent beyond 0 to 3). Chunks are walked up to the image data, each length checked
// against the file and the chunks used checked against their CRC; the profile is
// inflated to no more than kMaxColourProfileBytes.

#include <cstdint>
#include <span>
#include <vector>

namespace imageio {

struct PNGProfileChunk {
    std::vector<std::uint8_t> profile;  // empty: none, or damaged, or too large
    bool sRGBChunk = false;             // an intact sRGB chunk came before the image data
};

PNGProfileChunk readPNGProfileChunk(std::span<const std::uint8_t> file);

}  // namespace imageio
