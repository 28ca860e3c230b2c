#pragma once
// Decompression bombs: files of a few hundred bytes whose headers declare pictures of
// hundreds of megabytes or more, in every format the decoders take.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace reliability {

using Bytes = std::vector<std::uint8_t>;

struct Bomb {
    std::string name;
    Bytes bytes;
    std::uint64_t width, height;

    friend void PrintTo(const Bomb& bomb, std::ostream* out) { *out << bomb.name; }
};

// A PNG header of width × height RGBA pixels with a few bytes of compressed zeros.
Bytes pngBomb(std::uint32_t width, std::uint32_t height, bool interlaced);
// A real 8 × 8 baseline or progressive JPEG whose frame header is changed to declare width × height.
Bytes jpegBomb(std::uint16_t width, std::uint16_t height, bool progressive);
// A one-strip TIFF directory declaring width × height RGBA, with one strip of a few bytes.
Bytes tiffBomb(std::uint32_t width, std::uint32_t height);
// A lossless WebP header (at most 16384 a side) followed by a few bytes.
Bytes webpLosslessBomb(std::uint32_t width, std::uint32_t height);
// An extended WebP header (VP8X, up to 2^24 a side) and a tiny lossless picture.
Bytes webpExtendedBomb(std::uint32_t width, std::uint32_t height);

// Every format, beyond the decoders' pixel budget (each must be refused from its header).
std::vector<Bomb> bombsBeyondTheBudget();
// Every format, 8000 × 8000 (244 MiB of pixels): within the budget, so only the lack
// of data can stop them.
std::vector<Bomb> bombsWithinTheBudget();

}  // namespace reliability
