#include "platform/graphics/kernels/BilinearKernels_p.h"

#include <algorithm>
#include <cstring>

namespace {
// The compiler's portable vector types: a pixel pair as eight 16-bit lanes.
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U16x4 = std::uint16_t __attribute__((vector_size(8)));
using U8x4 = std::uint8_t __attribute__((vector_size(4)));

// The edge pixels repeat outwards without end: the caller antialiases the picture's
// outline by its own coverage, however thin the picture is drawn.
std::uint32_t pixelAt(const BilinearPicture& picture, std::int64_t x, std::int64_t y)
{
    x = std::clamp<std::int64_t>(x, 0, picture.width - 1), y = std::clamp<std::int64_t>(y, 0, picture.height - 1);
    std::uint32_t word;
    std::memcpy(&word, picture.pixels + (y * picture.width + x) * 4, 4);
    return word;
}

// A pixel pair, with the edge pixels standing in for neighbours outside the picture.
void pairAt(const BilinearPicture& picture, std::int64_t x, std::int64_t y, std::uint8_t pair[8])
{
    const std::uint32_t left = pixelAt(picture, x, y), right = pixelAt(picture, x + 1, y);
    std::memcpy(pair, &left, 4), std::memcpy(pair + 4, &right, 4);
}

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
}  // namespace

void bilinearRowScalar(const BilinearPicture& picture, std::int64_t u, std::int64_t v, std::int64_t du,
                       std::int64_t dv, std::size_t count, std::uint8_t* out)
{
    for (std::size_t k = 0; k < count; ++k, u += du, v += dv) {
        const std::int64_t x0 = u >> 16, y0 = v >> 16;
        const auto wx = std::uint16_t((u >> 9) & 127), wy = std::uint16_t((v >> 9) & 127);
        std::uint32_t result;
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < picture.width && y0 + 1 < picture.height) {
            const std::uint8_t* p = picture.pixels + (y0 * picture.width + x0) * 4;
            result = blend(p, p + picture.width * 4, wx, wy);
        } else {
            std::uint8_t top[8], bottom[8];
            pairAt(picture, x0, y0, top), pairAt(picture, x0, y0 + 1, bottom);
            result = blend(top, bottom, wx, wy);
        }
        std::memcpy(out + k * 4, &result, 4);
    }
}
