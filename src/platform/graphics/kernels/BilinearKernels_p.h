#pragma once
// The bilinear sampler's inner loop, with Highway's runtime dispatch, beside a plain
// scalar reference that gives the same bytes. The four channels are treated alike, so
// any byte order samples the same way.

#include <cstddef>
#include <cstdint>

// A picture of width × height pixels, 4 bytes each, rows packed.
struct BilinearPicture {
    const std::uint8_t* pixels;
    std::int64_t width, height;
};

// Writes `count` pixels to `out`: pixel k samples the picture at the 16.16 fixed-point
// position (u + k·du, v + k·dv), measured so that whole numbers fall on pixel centres.
// Weights have 7 bits, the vertical and then the horizontal step each round to the
// nearest, and outside the picture its edge pixels repeat. A position on a pixel
// centre gives that pixel's bytes exactly.
void bilinearRow(const BilinearPicture& picture, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
                 std::size_t count, std::uint8_t* out);
void bilinearRowScalar(const BilinearPicture& picture, std::int64_t u, std::int64_t v, std::int64_t du,
                       std::int64_t dv, std::size_t count, std::uint8_t* out);
