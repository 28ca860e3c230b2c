// Replaces pixman's bilinear affine fetch, which has no fast path for rotations and took
// about twice as long. Positions step in 16.16 fixed point along a row, as pixman's
// do; weights have 7 bits and each of the two steps rounds, in 16-bit lanes. A sample on
// a pixel centre takes the weights 128 and 128 alone: an exact copy.

#include "platform/graphics/BilinearSampler_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr std::int64_t kOne = 1 << 16;
constexpr std::int64_t kBlock = 64;

struct Picture {
    const std::uint8_t* pixels;
    std::int64_t width, height;
    // The edge pixels repeat outwards without end: the caller antialiases the
    // picture's outline by its own coverage, however thin the picture is drawn.
    std::uint32_t at(std::int64_t x, std::int64_t y) const
    {
        x = std::clamp<std::int64_t>(x, 0, width - 1), y = std::clamp<std::int64_t>(y, 0, height - 1);
        std::uint32_t word;
        std::memcpy(&word, pixels + (y * width + x) * 4, 4);
        return word;
    }
};

// The compiler's portable vector types: a pixel pair as eight 16-bit lanes.
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U16x4 = std::uint16_t __attribute__((vector_size(8)));
using U8x4 = std::uint8_t __attribute__((vector_size(4)));

// The two pixel pairs at the top and bottom, blended vertically and then horizontally,
// rounding after each: at a weight of 0 either step passes its input through exactly.
std::uint32_t blend(const std::uint8_t* top, const std::uint8_t* bottom, std::uint16_t wx, std::uint16_t wy)
{
    U8x8 t8, b8;
    std::memcpy(&t8, top, 8), std::memcpy(&b8, bottom, 8);
    const U16x8 t = __builtin_convertvector(t8, U16x8), b = __builtin_convertvector(b8, U16x8);
    const U16x8 vertical = (t * std::uint16_t(128 - wy) + b * wy + 64) >> 7;
    const U16x8 weights = {std::uint16_t(128 - wx), std::uint16_t(128 - wx), std::uint16_t(128 - wx),
                           std::uint16_t(128 - wx), wx, wx, wx, wx};
    const U16x8 products = vertical * weights;
    const U16x4 left = __builtin_shufflevector(products, products, 0, 1, 2, 3);
    const U16x4 right = __builtin_shufflevector(products, products, 4, 5, 6, 7);
    const U8x4 pixel = __builtin_convertvector((left + right + 64) >> 7, U8x4);
    std::uint32_t word;
    std::memcpy(&word, &pixel, 4);
    return word;
}

// A pixel pair, with the edge pixels standing in for neighbours outside the picture.
void pairAt(const Picture& picture, std::int64_t x, std::int64_t y, std::uint8_t pair[8])
{
    const std::uint32_t left = picture.at(x, y), right = picture.at(x + 1, y);
    std::memcpy(pair, &left, 4), std::memcpy(pair + 4, &right, 4);
}
}  // namespace

void sampleBilinear(const std::uint8_t* pixels, std::int64_t pictureWidth, std::int64_t pictureHeight,
                    const CGAffineTransform& m, std::int64_t width, std::int64_t firstRow, std::int64_t rows,
                    std::uint8_t* out)
{
    const Picture picture{pixels, pictureWidth, pictureHeight};
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    const std::int64_t du = fixed(m.a), dv = fixed(m.b);
    // Blocks of columns across the strip's rows: a turned picture is read along a slant,
    // and a block keeps the source rows it crosses in the cache (whole rows, one page
    // per pixel at 45°, took a third longer).
    for (std::int64_t block = 0; block < width; block += kBlock) {
        const std::int64_t end = std::min(width, block + kBlock);
        for (std::int64_t y = 0; y < rows; ++y) {
            const double dx = double(block) + 0.5, dy = double(firstRow + y) + 0.5;
            // Pixel centres sit at half-integers: shift by a half so that floor finds
            // the neighbour above and to the left.
            std::int64_t u = fixed(m.a * dx + m.c * dy + m.tx - 0.5), v = fixed(m.b * dx + m.d * dy + m.ty - 0.5);
            std::uint8_t* row = out + y * width * 4;
            for (std::int64_t x = block; x < end; ++x, u += du, v += dv) {
            const std::int64_t x0 = u >> 16, y0 = v >> 16;
            const auto wx = std::uint16_t((u >> 9) & 127), wy = std::uint16_t((v >> 9) & 127);
            std::uint32_t result;
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < pictureWidth && y0 + 1 < pictureHeight) {
                const std::uint8_t* p = pixels + (y0 * pictureWidth + x0) * 4;
                result = blend(p, p + pictureWidth * 4, wx, wy);
            } else {
                std::uint8_t top[8], bottom[8];
                pairAt(picture, x0, y0, top), pairAt(picture, x0, y0 + 1, bottom);
                result = blend(top, bottom, wx, wy);
            }
            std::memcpy(row + x * 4, &result, 4);
            }
        }
    }
}
