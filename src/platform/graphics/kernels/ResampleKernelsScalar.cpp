/*
 * Computes both passes of the resampler one value at a time, in unsigned 32-bit sums rounded by
 * adding half before the shift. The first pass turns bytes into words and the second turns such
 * words back into bytes, each either along a row or across whole rows. These loops read the plain
 * weights, while the constructor also packs them for vector code. Results go to their absolute
 * index in the output, whatever `begin` is.
 */
#include "platform/graphics/kernels/ResampleKernels_p.h"

namespace {
// At full weight a byte of 255 sums to 16384 · 255 = 4177920, and (4177920 + 32) >> 6 = 65280,
// which still fits a word.
constexpr int kFirstShift = 6;
// Drops the 14 weight bits and the 8 fraction bits together, so 65280 at full weight returns to
// 255.
constexpr int kSecondShift = 22;
constexpr std::uint32_t kFirstHalf = 1u << (kFirstShift - 1);
constexpr std::uint32_t kSecondHalf = 1u << (kSecondShift - 1);
}  // namespace

RowTaps::RowTaps(const std::int32_t* first_, const std::int32_t* weights_, std::size_t count_, std::size_t outputs_)
    : first(first_), weights(weights_), count(count_), outputs(outputs_), pairs((count_ + 1) / 2),
      pairWeights(outputs_ * pairs * 4), wordBias(outputs_ * 4)
{
    for (std::size_t i = 0; i < outputs; ++i) {
        const std::int32_t* w = weights + i * count;
        std::uint32_t sum = 0;
        for (std::size_t t = 0; t < count; ++t) {
            const auto weight = static_cast<std::uint32_t>(w[t]);
            // Even taps take the low half of pair t / 2 and odd ones the high half: with count 3,
            // tap 2 lands low in pair 1 and the high half stays 0. The OR needs the zeroed vector
            // and weights that fit 16 bits.
            for (std::size_t copy = 0; copy < 4; ++copy)
                pairWeights[(i * pairs + t / 2) * 4 + copy] |= weight << (16 * (t % 2));
            sum += weight;
        }
        for (std::size_t copy = 0; copy < 4; ++copy) wordBias[i * 4 + copy] = sum << 15;
    }
}

void rowTapsBytesToWordsScalar(const std::uint8_t* row, const RowTaps& taps, std::size_t begin, std::size_t end,
                               std::uint16_t* out)
{
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint8_t* p = row + std::size_t(taps.first[i]) * 4;
        const std::int32_t* w = taps.weights + i * taps.count;
        std::uint32_t acc[4] = {0, 0, 0, 0};
        for (std::size_t t = 0; t < taps.count; ++t)
            for (std::size_t c = 0; c < 4; ++c) acc[c] += static_cast<std::uint32_t>(w[t]) * p[t * 4 + c];
        for (std::size_t c = 0; c < 4; ++c) out[i * 4 + c] = static_cast<std::uint16_t>((acc[c] + kFirstHalf) >> kFirstShift);
    }
}

void rowTapsWordsToBytesScalar(const std::uint16_t* row, std::int32_t firstColumn, const RowTaps& taps,
                               std::size_t begin, std::size_t end, std::uint8_t* out)
{
    for (std::size_t i = begin; i < end; ++i) {
        // first[i] must not be below firstColumn: column 10 of a row that starts at column 8 is
        // element (10 - 8) · 4 = 8.
        const std::uint16_t* p = row + std::size_t(taps.first[i] - firstColumn) * 4;
        const std::int32_t* w = taps.weights + i * taps.count;
        std::uint32_t acc[4] = {0, 0, 0, 0};
        for (std::size_t t = 0; t < taps.count; ++t)
            for (std::size_t c = 0; c < 4; ++c) acc[c] += static_cast<std::uint32_t>(w[t]) * p[t * 4 + c];
        for (std::size_t c = 0; c < 4; ++c) out[i * 4 + c] = static_cast<std::uint8_t>((acc[c] + kSecondHalf) >> kSecondShift);
    }
}

void weightedRowsBytesToWordsScalar(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t taps,
                                    std::size_t begin, std::size_t end, std::uint16_t* out)
{
    // k counts single channel values, not pixels, so begin and end do too.
    for (std::size_t k = begin; k < end; ++k) {
        std::uint32_t sum = 0;
        for (std::size_t t = 0; t < taps; ++t) sum += static_cast<std::uint32_t>(weights[t]) * rows[t][k];
        out[k] = static_cast<std::uint16_t>((sum + kFirstHalf) >> kFirstShift);
    }
}

void weightedRowsWordsToBytesScalar(const std::uint16_t* const* rows, const std::int32_t* weights, std::size_t taps,
                                    std::size_t begin, std::size_t end, std::uint8_t* out)
{
    for (std::size_t k = begin; k < end; ++k) {
        std::uint32_t sum = 0;
        for (std::size_t t = 0; t < taps; ++t) sum += static_cast<std::uint32_t>(weights[t]) * rows[t][k];
        out[k] = static_cast<std::uint8_t>((sum + kSecondHalf) >> kSecondShift);
    }
}
