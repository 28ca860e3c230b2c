// Replaces pixman's bilinear affine fetch, which has no fast path for rotations and took
// about twice as long. Positions step in 16.16 fixed point along a row, as pixman's
// do, from a start computed afresh at every block of columns.

#include "platform/graphics/raster/BilinearSampler_p.h"

#include "platform/graphics/kernels/BilinearKernels_p.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int64_t kOne = 1 << 16;
constexpr std::int64_t kBlock = 64;

std::int64_t fixed(double v)
{
    return static_cast<std::int64_t>(std::llround(v * kOne));
}
}  // namespace

void sampleBilinear(const std::uint8_t* pixels, std::int64_t pictureWidth, std::int64_t pictureHeight,
                    const CGAffineTransform& m, std::int64_t width, std::int64_t firstRow, std::int64_t rows,
                    std::uint8_t* out, const ColumnSpan* spans)
{
    const BilinearPicture picture{pixels, pictureWidth, pictureHeight};
    const std::int64_t du = fixed(m.a), dv = fixed(m.b);
    // Blocks of columns across the strip's rows: a turned picture is read along a slant,
    // and a block keeps the source rows it crosses in the cache (whole rows, one page
    // per pixel at 45°, took a third longer).
    for (std::int64_t block = 0; block < width; block += kBlock) {
        const std::int64_t end = std::min(width, block + kBlock);
        for (std::int64_t y = 0; y < rows; ++y) {
            const std::int64_t from = spans ? std::max(block, spans[y].begin) : block;
            const std::int64_t to = spans ? std::min(end, spans[y].end) : end;
            if (from >= to) continue;
            const double dx = double(block) + 0.5, dy = double(firstRow + y) + 0.5;
            // Pixel centres sit at half-integers: shift by a half so that floor finds
            // the neighbour above and to the left.
            const std::int64_t skip = from - block;
            const std::int64_t u = fixed(m.a * dx + m.c * dy + m.tx - 0.5) + skip * du;
            const std::int64_t v = fixed(m.b * dx + m.d * dy + m.ty - 0.5) + skip * dv;
            bilinearRow(picture, u, v, du, dv, std::size_t(to - from), out + (y * width + from) * 4);
        }
    }
}
