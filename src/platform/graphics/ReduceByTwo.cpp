// The exact 2:1 reduction, the Trash job's own (256 to 128) and the commonest one.
// There the triangle filter of half-width one device pixel has the taps 1/8, 3/8, 3/8,
// 1/8 on each axis, which the general resampler holds as the 14-bit weights 2048 and
// 6144: its two rounding steps then reduce to one, (Σ w·p + 32) >> 6 over the outer
// product of (1, 3, 3, 1). That sum fits 16 bits, so it is done in 16-bit vector lanes
// (kernels/ReduceByTwoKernels), with the general resampler's results to the bit: each
// row's vertical sums, then the inner columns, whose taps need no mirroring; the few
// edge columns mirror here.

#include "platform/graphics/Resample_p.h"
#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
bool isExactHalf(const AxisMapping& m)
{
    // Four source pixels at least, so that mirroring at the edges stays inside.
    return m.scale == 0.5 && m.offset == std::floor(m.offset) && m.sourceLength >= 4;
}

// The edge mirror of the general resampler: …, 2, 1, 0, 1, 2, … at both ends.
std::int64_t mirrored(std::int64_t k, std::int64_t n)
{
    return k < 0 ? -k : k >= n ? 2 * (n - 1) - k : k;
}

void horizontalSums(const std::uint16_t* v, std::int64_t n, std::int64_t firstColumn, std::int64_t count,
                    std::uint8_t* out)
{
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t c = 2 * (firstColumn + i);
        const std::uint16_t* a = v + mirrored(c - 1, n) * 4;
        const std::uint16_t* b = v + c * 4;
        const std::uint16_t* d = v + mirrored(c + 1, n) * 4;
        const std::uint16_t* e = v + mirrored(c + 2, n) * 4;
        for (int ch = 0; ch < 4; ++ch)
            out[i * 4 + ch] = static_cast<std::uint8_t>((a[ch] + 3 * (b[ch] + d[ch]) + e[ch] + 32) >> 6);
    }
}

}  // namespace

bool reduceByTwo(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y, const IntRect& region,
                 std::uint8_t* out, std::int64_t stripRows, const StripDone& done)
{
    if (!isExactHalf(x) || !isExactHalf(y)) return false;
    const std::int64_t w = x.sourceLength, h = y.sourceLength;
    const auto ox = static_cast<std::int64_t>(x.offset), oy = static_cast<std::int64_t>(y.offset);
    std::vector<std::uint16_t> sums(std::size_t(w) * 4);
    const std::int64_t first = region.x0 - ox, count = region.width();
    // Output columns whose four taps all lie inside the row.
    const std::int64_t innerBegin = std::max<std::int64_t>(first, 1);
    const std::int64_t innerEnd = std::min<std::int64_t>(first + count, (w - 2) / 2);
    for (std::int64_t j = region.y0; j < region.y1; ++j) {
        const std::int64_t r = 2 * (j - oy);
        const auto row = [&](std::int64_t k) { return source + mirrored(k, h) * w * 4; };
        reduceVerticalSums(row(r - 1), row(r), row(r + 1), row(r + 2), std::size_t(w) * 4, sums.data());
        const std::int64_t inStrip = (j - region.y0) % stripRows;
        std::uint8_t* o = out + std::size_t(inStrip) * std::size_t(count) * 4;
        if (innerBegin >= innerEnd) {
            horizontalSums(sums.data(), w, first, count, o);
        } else {
            horizontalSums(sums.data(), w, first, innerBegin - first, o);
            // From pixel 2·innerBegin − 1, the first tap of the first inner column.
            reduceInnerSums(sums.data() + (2 * innerBegin - 1) * 4, std::size_t(innerEnd - innerBegin),
                            o + (innerBegin - first) * 4);
            horizontalSums(sums.data(), w, innerEnd, first + count - innerEnd, o + (innerEnd - first) * 4);
        }
        if (inStrip == stripRows - 1 || j == region.y1 - 1) done(j - region.y0 - inStrip, inStrip + 1);
    }
    return true;
}
