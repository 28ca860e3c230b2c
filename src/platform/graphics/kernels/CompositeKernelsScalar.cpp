/*
 * Composites, fills, clears and tests rows of premultiplied pixels one at a time in plain integer
 * arithmetic. The dispatching row functions use these loops for the pixels their vectors leave
 * over, and for whole rows where there are no vectors. Each function stands alone, sharing only
 * the rounding product and the search for runs of equal coverage. The shortcuts for empty, full
 * and opaque pixels must give the bytes that the general formula would, since the vector code may
 * take the other way for the same pixel.
 */
#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <algorithm>
#include <cstring>

namespace {
std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t a)
{
    // For x = 128 and a = 127: 16256 + 128 = 16384, plus its high byte 64 is 16448, and the result
    // is 64 for an exact 63.75. A weight of 255 returns x and a weight of 0 returns 0.
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// How many bytes from mask[i] on equal `value`, eight at a time where it can.
std::size_t runOf(const std::uint8_t* mask, std::size_t i, std::size_t count, std::uint8_t value)
{
    // The multiplication copies value into all eight bytes; as they are equal, the comparison does
    // not depend on byte order.
    const std::uint64_t all = 0x0101010101010101ull * value;
    std::size_t j = i;
    for (std::uint64_t word; j + 8 <= count; j += 8) {
        std::memcpy(&word, mask + j, 8);
        // The byte loop below then finds the exact end within this word.
        if (word != all) break;
    }
    while (j < count && mask[j] == value) ++j;
    // Callers start at a byte that equals value, so the run is at least 1 and their loops advance.
    return j - i;
}
}  // namespace

void overRowScalar(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        const std::uint32_t m = mask ? mask[i] : 255;
        if (m == 255 && src[0] == 255) {
            // Runs of opaque, fully covered pixels are plain copies.
            std::size_t run = 1;
            while (i + run < count && src[run * 4] == 255 && (!mask || mask[i + run] == 255)) ++run;
            std::memcpy(dst, src, run * 4);
            // Advances by one less than the run, because the loop header adds the last step: a run
            // of 5 moves on by 4 here.
            i += run - 1, src += (run - 1) * 4, dst += (run - 1) * 4;
            continue;
        }
        // Alpha 0 alone is not enough to skip: a pixel with colour bytes set still adds them to
        // dst.
        if (m == 0 || (src[0] == 0 && src[1] == 0 && src[2] == 0 && src[3] == 0)) continue;
        std::uint32_t target;
        std::memcpy(&target, dst, 4);
        if (m == 255 && target == 0) {
            // Over transparent black the source stays as it is (fresh canvases, crops).
            std::memcpy(dst, src, 4);
            continue;
        }
        std::uint32_t s[4] = {src[0], src[1], src[2], src[3]};
        if (m != 255)
            for (std::uint32_t& c : s) c = mulDiv255(c, m);
        // Taken after the weighting: alpha 200 at coverage 128 becomes 100, which keeps 155.
        const std::uint32_t keep = 255 - s[0];
        for (int c = 0; c < 4; ++c) dst[c] = std::uint8_t(std::min<std::uint32_t>(255, s[c] + mulDiv255(dst[c], keep)));
    }
}

void coverRowScalar(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    for (std::size_t i = 0; i < count;) {
        const std::uint32_t m = mask[i];
        if (m == 0 || m == 255) {
            const std::size_t run = runOf(mask, i, count, std::uint8_t(m));
            // A run of zero coverage is stepped over without writing.
            if (m == 255) std::memcpy(dst + i * 4, src + i * 4, run * 4);
            i += run;
            continue;
        }
        // Writes the weighted source without reading dst, which is right only over transparent
        // black.
        for (std::size_t c = 0; c < 4; ++c) dst[i * 4 + c] = std::uint8_t(mulDiv255(src[i * 4 + c], m));
        ++i;
    }
}

void fillRowScalar(const std::array<std::uint8_t, 4>& colour, const std::uint8_t* mask, std::uint8_t* dst,
                   std::size_t count)
{
    std::uint32_t word;
    std::memcpy(&word, colour.data(), 4);
    for (std::size_t i = 0; i < count;) {
        const std::uint32_t m = mask[i];
        if (m == 0) {
            i += runOf(mask, i, count, 0);
            continue;
        }
        if (m == 255 && colour[0] == 255) {
            const std::size_t run = runOf(mask, i, count, 255);
            std::uint8_t* p = dst + i * 4;
            for (std::size_t k = 0; k < run; ++k) std::memcpy(p + k * 4, &word, 4);
            i += run;
            continue;
        }
        // Weighted in a copy, so that c[0] is the covered alpha in the blend and stays fixed while
        // p is overwritten.
        std::uint32_t c[4] = {colour[0], colour[1], colour[2], colour[3]};
        if (m != 255)
            for (std::uint32_t& v : c) v = mulDiv255(v, m);
        std::uint8_t* p = dst + i * 4;
        for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(std::min<std::uint32_t>(255, c[k] + mulDiv255(p[k], 255 - c[0])));
        ++i;
    }
}

void fillSolidRowScalar(const std::array<std::uint8_t, 4>& colour, std::uint8_t* dst, std::size_t count)
{
    std::uint32_t word;
    std::memcpy(&word, colour.data(), 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = dst + i * 4;
        if (colour[0] == 255) {
            std::memcpy(p, &word, 4);
            continue;
        }
        // The colour needs no weighting at full coverage; only dst is scaled, by what the alpha
        // leaves.
        for (int k = 0; k < 4; ++k)
            p[k] = std::uint8_t(std::min<std::uint32_t>(255, colour[std::size_t(k)] + mulDiv255(p[k], 255u - colour[0])));
    }
}

void clearRowScalar(const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t m = mask[i];
        if (m == 0) continue;
        if (m == 255) {
            const std::size_t run = runOf(mask, i, count, 255);
            std::memset(dst + i * 4, 0, run * 4);
            // The loop's own increment supplies the last pixel of the run.
            i += run - 1;
            continue;
        }
        for (std::size_t c = 0; c < 4; ++c) dst[i * 4 + c] = std::uint8_t(mulDiv255(dst[i * 4 + c], 255 - m));
    }
}

void multiplyCoverageRowScalar(std::uint8_t* coverage, const std::uint8_t* other, std::size_t count)
{
    // The product never exceeds either factor, so intersecting can only lower coverage.
    for (std::size_t i = 0; i < count; ++i) coverage[i] = std::uint8_t(mulDiv255(coverage[i], other[i]));
}

bool isTransparentBlackRowScalar(const std::uint8_t* row, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word;
        // Copied out because row need not be aligned to a word.
        std::memcpy(&word, row + i * 4, 4);
        if (word) return false;
    }
    return true;
}
