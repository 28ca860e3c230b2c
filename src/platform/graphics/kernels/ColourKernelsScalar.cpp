/*
 * Builds the integer form of a brightness factor and applies it, or a colour inversion, to rows
 * one byte at a time. brightnessTables turns the factor into a multiplier, then looks for rounding
 * bits that reproduce the given results: first one row of bits shared by every alpha, and failing
 * that a row for each alpha. brightnessRowScalar later combines the same product and bits, so
 * building and applying both go through roundedDown.
 */
#include "platform/graphics/kernels/ColourKernels_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void invertColoursRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i * 4] = in[i * 4];
        for (std::size_t c = 1; c < 4; ++c) out[i * 4 + c] = std::uint8_t(255 - in[i * 4 + c]);
    }
}

namespace {
std::uint32_t roundedDown(const BrightnessTables& t, std::uint32_t c)
{
    // A factor of at most 2 gives a multiplier of at most 2^23, so even 255 · 2^23 fits 32 bits.
    return (c * t.multiplier) >> BrightnessTables::kShift;
}

bool bitOf(const BrightnessTables& t, std::uint32_t alpha, std::uint32_t c)
{
    // For alpha 2 and c 70 this reads word 2 · 8 + 2 = 18, bit 6.
    return (t.bits[alpha * 8 + (c >> 5)] >> (c & 31)) & 1;
}
}  // namespace

namespace {
// Whether the result `wanted` for alpha `alpha` is the rounded-down product plus `up`.
bool fits(std::uint32_t wanted, std::uint32_t alpha, std::uint32_t low, bool up)
{
    return std::min(low + up, alpha) == wanted;
}

// The bit of each pair that fits it, and false where none does.
bool fillEachRow(BrightnessTables& t, const std::uint8_t* results)
{
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (std::uint32_t c = 0; c < 256; ++c) {
            const std::uint32_t wanted = results[alpha * 256 + c], low = roundedDown(t, c);
            // The clamp at alpha takes whatever the sum exceeds it by.
            const bool up = wanted == alpha ? low < alpha : wanted == low + 1;
            if (!fits(wanted, alpha, low, up)) return false;
            // Bits are set here but not cleared, so the table must be all zero on entry;
            // fillWithOneRow leaves it so when it fails.
            if (up) t.bits[alpha * 8 + (c >> 5)] |= 1u << (c & 31);
        }
    }
    return true;
}

// The opaque row's bits in every row, if they fit every pair.
bool fillWithOneRow(BrightnessTables& t, const std::uint8_t* results)
{
    std::array<std::uint32_t, 8> row{};
    for (std::uint32_t c = 0; c < 256; ++c) {
        // The clamp hides the fewest bits at alpha 255, so this row tells most about the rounding.
        const std::uint32_t wanted = results[255 * 256 + c], low = roundedDown(t, c);
        if (wanted == low + 1 || (wanted == 255 && low < 255)) row[c >> 5] |= 1u << (c & 31);
    }
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
        for (std::uint32_t c = 0; c < 256; ++c)
            if (!fits(results[alpha * 256 + c], alpha, roundedDown(t, c), (row[c >> 5] >> (c & 31)) & 1)) return false;
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) std::copy(row.begin(), row.end(), t.bits.begin() + alpha * 8);
    return true;
}
}  // namespace

std::optional<BrightnessTables> brightnessTables(double factor, const std::uint8_t* results)
{
    // The negated form refuses NaN as well as factors out of range.
    if (!(factor >= 0 && factor <= 2)) return std::nullopt;
    BrightnessTables t;
    t.multiplier = static_cast<std::uint32_t>(std::floor(std::ldexp(factor, BrightnessTables::kShift)));
    t.sameForEveryAlpha = fillWithOneRow(t, results);
    if (!t.sameForEveryAlpha && !fillEachRow(t, results)) return std::nullopt;
    return t;
}

void brightnessRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t count, const BrightnessTables& t)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = in + i * 4;
        std::uint8_t* q = out + i * 4;
        const std::uint32_t alpha = p[0];
        q[0] = p[0];
        for (int k = 1; k < 4; ++k) {
            const std::uint32_t c = p[k];
            q[k] = std::uint8_t(std::min(roundedDown(t, c) + bitOf(t, alpha, c), alpha));
        }
    }
}
