#include "platform/graphics/kernels/ResampleKernels_p.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/ResampleKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Every product is a 14-bit weight times a byte or a word, so it is one signed 16-bit
// multiply-add of two taps (pmaddwd, native from SSE2 on) where a 32-bit multiply would
// be emulated on the older targets. Words above 32767 are made signed by subtracting
// 32768 first; the caller's RowTaps::wordBias or the row weights give it back.
HWY_BEFORE_NAMESPACE();
namespace resample_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
std::size_t rowTapsBytesToWordsVectors(const std::uint8_t*, std::size_t, const RowTaps&, std::uint16_t*) { return 0; }
std::size_t rowTapsWordsToBytesVectors(const std::uint16_t*, std::int32_t, std::size_t, const RowTaps&, std::uint8_t*)
{
    return 0;
}
std::size_t weightedRowsBytesToWordsVectors(const std::uint8_t* const*, const std::int32_t*, std::size_t, std::size_t,
                                            std::uint16_t*)
{
    return 0;
}
std::size_t weightedRowsWordsToBytesVectors(const std::uint16_t* const*, const std::int32_t*, std::size_t, std::size_t,
                                            std::uint8_t*)
{
    return 0;
}
#else
// Lane k is a[2k]·b[2k] + a[2k + 1]·b[2k + 1] on every target (the reordering variant
// splits the products between its two sums differently on some).
template <class D32, class V16>
HWY_INLINE hn::VFromD<D32> pairProducts(D32 d32, V16 a, V16 b)
{
    auto odd = hn::Zero(d32);
    const auto even = hn::ReorderWidenMulAccumulate(d32, a, b, hn::Zero(d32), odd);
    return hn::Add(even, odd);
}

// Two weights of one output, in every pair of 16-bit lanes.
template <class D16>
HWY_INLINE hn::VFromD<D16> weightPair(D16 d16, std::uint32_t pair)
{
    const hn::Repartition<std::uint32_t, D16> du32;
    return hn::BitCast(d16, hn::Set(du32, pair));
}

HWY_INLINE std::uint32_t rowWeightPair(const std::int32_t* weights, std::size_t t, std::size_t taps)
{
    const auto low = static_cast<std::uint32_t>(weights[t]);
    return t + 1 < taps ? low | static_cast<std::uint32_t>(weights[t + 1]) << 16 : low;
}

// Each 128-bit block of a vector from its own address: one output's taps a block.
template <class D>
HWY_INLINE hn::VFromD<D> loadBlocks(D d, const hn::TFromD<D>* const* at, std::size_t offset)
{
    if constexpr (hn::MaxLanes(D()) * sizeof(hn::TFromD<D>) <= 16) {
        return hn::LoadU(d, at[0] + offset);
    } else {
        const hn::Half<D> dh;
        constexpr std::size_t lowerBlocks = hn::MaxLanes(D()) * sizeof(hn::TFromD<D>) / 32;
        return hn::Combine(d, loadBlocks(dh, at + lowerBlocks, offset), loadBlocks(dh, at, offset));
    }
}

// Outputs go two vectors at a time, `even` holding outputs i, i + 2, … a block each and
// `odd` outputs i + 1, i + 3, …: narrowing the pair block by block puts them in order.
// At most two blocks a vector, the widths this is tested on.
using RowTag8 = hn::CappedTag<std::uint8_t, 32>;
using RowTag16 = hn::Repartition<std::int16_t, RowTag8>;
using RowTag32 = hn::Repartition<std::int32_t, RowTag8>;

// The addresses of a group's pixels (row + first·4, in elements of T), weights and
// biases, the even outputs' blocks first; false when some output's loads would pass
// the row's end.
template <class T>
bool groupAddresses(const T* row, std::int32_t firstColumn, std::size_t rowPixels, std::size_t reach,
                    const RowTaps& taps, std::size_t i, std::size_t blocks, const T** pixels,
                    const std::uint32_t** weights, const std::uint32_t** bias)
{
    for (std::size_t b = 0; b < 2 * blocks; ++b) {
        const std::size_t output = i + (b % blocks) * 2 + b / blocks;
        const auto first = std::size_t(taps.first[output] - firstColumn);
        if (first + reach > rowPixels) return false;
        pixels[b] = row + first * 4;
        weights[b] = taps.pairWeights.data() + output * taps.pairs * 4;
        bias[b] = taps.wordBias.data() + output * 4;
    }
    return true;
}

// kPairs, when not 0, is the count of tap pairs known when compiling: enlargements
// have one.
template <std::size_t kPairs>
std::size_t rowTapsBytes(const std::uint8_t* row, std::size_t rowPixels, const RowTaps& taps, std::uint16_t* out)
{
    const RowTag8 d8;
    const RowTag16 d16;
    const RowTag32 d32;
    const hn::RebindToUnsigned<RowTag16> du16;
    const hn::RebindToUnsigned<RowTag32> du32;
    const std::size_t blocks = hn::Lanes(d8) / 16, group = 2 * blocks;
    // Bytes a0 r0 g0 b0 a1 r1 g1 b1 of two pixels to the words a0 a1 r0 r1 g0 g1 b0 b1.
    alignas(16) static constexpr std::uint8_t kLow[16] = {0, 0x80, 4, 0x80, 1, 0x80, 5, 0x80,
                                                          2, 0x80, 6, 0x80, 3, 0x80, 7, 0x80};
    alignas(16) static constexpr std::uint8_t kHigh[16] = {8,  0x80, 12, 0x80, 9,  0x80, 13, 0x80,
                                                           10, 0x80, 14, 0x80, 11, 0x80, 15, 0x80};
    const auto low = hn::LoadDup128(d8, kLow), high = hn::LoadDup128(d8, kHigh);
    // (sum + 32) >> 6 reaches 65280: made signed for the narrowing, then given back.
    const auto half = hn::Set(d32, 32), sign = hn::Set(d32, 32768);
    const auto signBit = hn::Set(du16, 0x8000);
    const std::size_t pairs = kPairs ? kPairs : taps.pairs, reach = (pairs + 1) / 2 * 4;  // 16 bytes a load
    const std::uint8_t* pixels[4];
    const std::uint32_t *weights[4], *bias[4];
    std::size_t i = 0;
    for (; i + group <= taps.outputs; i += group) {
        if (!groupAddresses(row, 0, rowPixels, reach, taps, i, blocks, pixels, weights, bias)) {
            rowTapsBytesToWordsScalar(row, taps, i, i + group, out);
            continue;
        }
        auto even = hn::Zero(d32), odd = hn::Zero(d32);
        const auto weigh = [&](auto& acc, std::size_t part, std::size_t q) {
            const auto bytes = loadBlocks(d8, pixels + part, (q / 2) * 16);
            const auto words = hn::BitCast(d16, hn::TableLookupBytesOr0(bytes, q % 2 ? high : low));
            const auto w = hn::BitCast(d16, loadBlocks(du32, weights + part, q * 4));
            acc = hn::Add(acc, pairProducts(d32, words, w));
        };
        for (std::size_t q = 0; q < pairs; ++q) weigh(even, 0, q), weigh(odd, blocks, q);
        even = hn::Sub(hn::ShiftRight<6>(hn::Add(even, half)), sign);
        odd = hn::Sub(hn::ShiftRight<6>(hn::Add(odd, half)), sign);
        hn::StoreU(hn::Xor(hn::BitCast(du16, hn::ReorderDemote2To(d16, even, odd)), signBit), du16, out + i * 4);
    }
    return i;
}

std::size_t rowTapsBytesToWordsVectors(const std::uint8_t* row, std::size_t rowPixels, const RowTaps& taps,
                                       std::uint16_t* out)
{
    return taps.pairs == 1 ? rowTapsBytes<1>(row, rowPixels, taps, out) : rowTapsBytes<0>(row, rowPixels, taps, out);
}

std::size_t rowTapsWordsToBytesVectors(const std::uint16_t* row, std::int32_t firstColumn, std::size_t rowPixels,
                                       const RowTaps& taps, std::uint8_t* out)
{
    const RowTag8 d8;
    const RowTag16 d16;
    const RowTag32 d32;
    const hn::RebindToUnsigned<RowTag16> du16;
    const hn::RebindToUnsigned<RowTag32> du32;
    const hn::Rebind<std::uint8_t, RowTag16> dOut;
    const std::size_t blocks = hn::Lanes(d8) / 16, group = 2 * blocks;
    // Words a0 r0 g0 b0 a1 r1 g1 b1 of two pixels to a0 a1 r0 r1 g0 g1 b0 b1.
    alignas(16) static constexpr std::uint8_t kPair[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
    const auto pair = hn::LoadDup128(d8, kPair);
    const auto sign = hn::Set(du16, 0x8000);
    const auto half = hn::Set(du32, 1u << 21);
    const std::size_t pairs = taps.pairs;
    const std::uint16_t* pixels[4];
    const std::uint32_t *weights[4], *bias[4];
    std::size_t i = 0;
    for (; i + group <= taps.outputs; i += group) {
        if (!groupAddresses(row, firstColumn, rowPixels, 2 * pairs, taps, i, blocks, pixels, weights, bias)) {
            rowTapsWordsToBytesScalar(row, firstColumn, taps, i, i + group, out);
            continue;
        }
        auto even = hn::Zero(d32), odd = hn::Zero(d32);
        const auto weigh = [&](auto& acc, std::size_t part, std::size_t q) {
            const auto words = hn::Xor(loadBlocks(du16, pixels + part, q * 8), sign);
            const auto paired = hn::BitCast(d16, hn::TableLookupBytes(hn::BitCast(d8, words), pair));
            acc = hn::Add(acc, pairProducts(d32, paired, hn::BitCast(d16, loadBlocks(du32, weights + part, q * 4))));
        };
        for (std::size_t q = 0; q < pairs; ++q) weigh(even, 0, q), weigh(odd, blocks, q);
        const auto evenSum = hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, even), hn::Add(loadBlocks(du32, bias, 0), half)));
        const auto oddSum = hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, odd), hn::Add(loadBlocks(du32, bias + blocks, 0), half)));
        const auto narrow = hn::ReorderDemote2To(d16, hn::BitCast(d32, evenSum), hn::BitCast(d32, oddSum));
        hn::StoreU(hn::DemoteTo(dOut, narrow), dOut, out + i * 4);
    }
    return i;
}

// Pairs of rows weighed at once, in the words the multiply-add takes.
class RowPairs {
public:
    RowPairs(const std::int32_t* weights, std::size_t taps) : taps_(taps), words_((taps + 1) / 2)
    {
        for (std::size_t t = 0; t < taps; t += 2) words_[t / 2] = rowWeightPair(weights, t, taps);
    }
    // Both halves of a vector of 16-bit lanes for two vectors at once, from `load(t,
    // chunk)` giving row t's lanes of chunk 0 or 1: sums of the lower and upper halves.
    // kTaps, when not 0, is the count of rows known when compiling.
    template <std::size_t kTaps, class D16, class V32, class LoadRow>
    HWY_INLINE void weigh(D16 d16, const LoadRow& load, V32* lower, V32* upper) const
    {
        const hn::Repartition<std::int32_t, D16> d32;
        const std::size_t taps = kTaps ? kTaps : taps_;
        for (std::size_t t = 0; t < taps; t += 2) {
            const auto w = weightPair(d16, words_[t / 2]);
            for (std::size_t chunk = 0; chunk < 2; ++chunk) {
                const auto a = load(t, chunk);
                const auto b = t + 1 < taps ? load(t + 1, chunk) : a;
                lower[chunk] = hn::Add(lower[chunk], pairProducts(d32, hn::InterleaveLower(d16, a, b), w));
                upper[chunk] = hn::Add(upper[chunk], pairProducts(d32, hn::InterleaveUpper(d16, a, b), w));
            }
        }
    }

private:
    std::size_t taps_;
    std::vector<std::uint32_t> words_;
};

std::size_t weightedRowsBytesToWordsVectors(const std::uint8_t* const* rows, const std::int32_t* weights,
                                            std::size_t taps, std::size_t n, std::uint16_t* out)
{
    const hn::ScalableTag<std::int16_t> d16;
    const hn::RebindToUnsigned<decltype(d16)> du16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const hn::Repartition<std::int32_t, decltype(d16)> d32;
    const std::size_t lanes = hn::Lanes(d16);
    // (sum + 32) >> 6 reaches 65280: made signed for the narrowing, then given back.
    const auto half = hn::Set(d32, 32), sign = hn::Set(d32, 32768);
    const auto signBit = hn::Set(du16, 0x8000);
    const RowPairs pairs(weights, taps);
    std::size_t k = 0;
    for (; k + 2 * lanes <= n; k += 2 * lanes) {
        hn::VFromD<decltype(d32)> lower[2] = {hn::Zero(d32), hn::Zero(d32)}, upper[2] = {hn::Zero(d32), hn::Zero(d32)};
        const auto load = [&](std::size_t t, std::size_t chunk) {
            return hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8, rows[t] + k + chunk * lanes)));
        };
        pairs.weigh<0>(d16, load, lower, upper);
        for (std::size_t chunk = 0; chunk < 2; ++chunk) {
            const auto low = hn::Sub(hn::ShiftRight<6>(hn::Add(lower[chunk], half)), sign);
            const auto high = hn::Sub(hn::ShiftRight<6>(hn::Add(upper[chunk], half)), sign);
            const auto words = hn::Xor(hn::BitCast(du16, hn::ReorderDemote2To(d16, low, high)), signBit);
            hn::StoreU(words, du16, out + k + chunk * lanes);
        }
    }
    return k;
}

// The rows-first enlargement weighs two rows for every output row: its count is made
// known when compiling, and the rows' addresses are held apart from the output, which
// as bytes could alias them.
template <std::size_t kTaps>
std::size_t weightedWords(const std::uint16_t* const* rowsIn, const std::int32_t* weights, std::size_t tapsIn,
                          std::size_t n, std::uint8_t* out)
{
    const hn::ScalableTag<std::int16_t> d16;
    const hn::RebindToUnsigned<decltype(d16)> du16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const hn::Repartition<std::int32_t, decltype(d16)> d32;
    const hn::Repartition<std::uint32_t, decltype(d16)> du32;
    const std::size_t lanes = hn::Lanes(d16), taps = kTaps ? kTaps : tapsIn;
    const std::uint16_t* held[kTaps ? kTaps : 1] = {};
    const std::uint16_t* const* rows = rowsIn;
    if constexpr (kTaps != 0) {
        for (std::size_t t = 0; t < kTaps; ++t) held[t] = rowsIn[t];
        rows = held;
    }
    std::uint32_t weightSum = 0;
    for (std::size_t t = 0; t < taps; ++t) weightSum += static_cast<std::uint32_t>(weights[t]);
    const auto bias = hn::Set(du32, (weightSum << 15) + (1u << 21));
    const auto signBit = hn::Set(du16, 0x8000);
    const RowPairs pairs(weights, taps);
    std::size_t k = 0;
    for (; k + 2 * lanes <= n; k += 2 * lanes) {
        hn::VFromD<decltype(d32)> lower[2] = {hn::Zero(d32), hn::Zero(d32)}, upper[2] = {hn::Zero(d32), hn::Zero(d32)};
        const auto load = [&](std::size_t t, std::size_t chunk) {
            return hn::BitCast(d16, hn::Xor(hn::LoadU(du16, rows[t] + k + chunk * lanes), signBit));
        };
        pairs.weigh<kTaps>(d16, load, lower, upper);
        for (std::size_t chunk = 0; chunk < 2; ++chunk) {
            const auto low = hn::BitCast(d32, hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, lower[chunk]), bias)));
            const auto high = hn::BitCast(d32, hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, upper[chunk]), bias)));
            hn::StoreU(hn::DemoteTo(d8, hn::ReorderDemote2To(d16, low, high)), d8, out + k + chunk * lanes);
        }
    }
    return k;
}

std::size_t weightedRowsWordsToBytesVectors(const std::uint16_t* const* rows, const std::int32_t* weights,
                                            std::size_t taps, std::size_t n, std::uint8_t* out)
{
    return taps == 2 ? weightedWords<2>(rows, weights, taps, n, out) : weightedWords<0>(rows, weights, taps, n, out);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace resample_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace resample_kernels {
HWY_EXPORT(rowTapsBytesToWordsVectors);
HWY_EXPORT(rowTapsWordsToBytesVectors);
HWY_EXPORT(weightedRowsBytesToWordsVectors);
HWY_EXPORT(weightedRowsWordsToBytesVectors);
}  // namespace resample_kernels

void rowTapsBytesToWords(const std::uint8_t* row, std::size_t rowPixels, const RowTaps& taps, std::uint16_t* out)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(resample_kernels::rowTapsBytesToWordsVectors)(row, rowPixels, taps, out);
    rowTapsBytesToWordsScalar(row, taps, done, taps.outputs, out);
}

void rowTapsWordsToBytes(const std::uint16_t* row, std::int32_t firstColumn, std::size_t rowPixels,
                         const RowTaps& taps, std::uint8_t* out)
{
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(resample_kernels::rowTapsWordsToBytesVectors)(row, firstColumn, rowPixels, taps, out);
    rowTapsWordsToBytesScalar(row, firstColumn, taps, done, taps.outputs, out);
}

void weightedRowsBytesToWords(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t taps,
                              std::size_t n, std::uint16_t* out)
{
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(resample_kernels::weightedRowsBytesToWordsVectors)(rows, weights, taps, n, out);
    weightedRowsBytesToWordsScalar(rows, weights, taps, done, n, out);
}

void weightedRowsWordsToBytes(const std::uint16_t* const* rows, const std::int32_t* weights, std::size_t taps,
                              std::size_t n, std::uint8_t* out)
{
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(resample_kernels::weightedRowsWordsToBytesVectors)(rows, weights, taps, n, out);
    weightedRowsWordsToBytesScalar(rows, weights, taps, done, n, out);
}
#endif
