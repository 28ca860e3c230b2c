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

// One output per 128-bit vector: the taps' pixels two at a time, channels side by side.
std::size_t rowTapsBytesToWordsVectors(const std::uint8_t* row, std::size_t rowPixels, const RowTaps& taps,
                                       std::uint16_t* out)
{
    const hn::Full128<std::uint8_t> d8;
    const hn::Full128<std::int16_t> d16;
    const hn::Full128<std::int32_t> d32;
    const hn::Full64<std::uint16_t> dOut;
    // Bytes a0 r0 g0 b0 a1 r1 g1 b1 of two pixels to the words a0 a1 r0 r1 g0 g1 b0 b1.
    alignas(16) static constexpr std::uint8_t kLow[16] = {0, 0x80, 4, 0x80, 1, 0x80, 5, 0x80,
                                                          2, 0x80, 6, 0x80, 3, 0x80, 7, 0x80};
    alignas(16) static constexpr std::uint8_t kHigh[16] = {8,  0x80, 12, 0x80, 9,  0x80, 13, 0x80,
                                                           10, 0x80, 14, 0x80, 11, 0x80, 15, 0x80};
    const auto low = hn::Load(d8, kLow), high = hn::Load(d8, kHigh);
    const auto half = hn::Set(d32, 32);
    const std::size_t pairs = taps.pairs, reach = (pairs + 1) / 2 * 4;  // pixels read, 16 bytes a load
    for (std::size_t i = 0; i < taps.outputs; ++i) {
        const auto first = std::size_t(taps.first[i]);
        if (first + reach > rowPixels) {
            rowTapsBytesToWordsScalar(row, taps, i, i + 1, out);
            continue;
        }
        const std::uint8_t* p = row + first * 4;
        const std::uint32_t* w = taps.pairWeights.data() + i * pairs;
        auto acc = hn::Zero(d32);
        std::size_t q = 0;
        for (; q + 2 <= pairs; q += 2, p += 16) {
            const auto bytes = hn::LoadU(d8, p);
            acc = hn::Add(acc, pairProducts(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(bytes, low)), weightPair(d16, w[q])));
            acc = hn::Add(acc, pairProducts(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(bytes, high)), weightPair(d16, w[q + 1])));
        }
        if (q < pairs)
            acc = hn::Add(acc, pairProducts(d32, hn::BitCast(d16, hn::TableLookupBytesOr0(hn::LoadU(d8, p), low)), weightPair(d16, w[q])));
        hn::StoreU(hn::DemoteTo(dOut, hn::ShiftRight<6>(hn::Add(acc, half))), dOut, out + i * 4);
    }
    return taps.outputs;
}

std::size_t rowTapsWordsToBytesVectors(const std::uint16_t* row, std::int32_t firstColumn, std::size_t rowPixels,
                                       const RowTaps& taps, std::uint8_t* out)
{
    const hn::Full128<std::uint8_t> d8;
    const hn::Full128<std::uint16_t> du16;
    const hn::Full128<std::int16_t> d16;
    const hn::Full128<std::int32_t> d32;
    const hn::Full128<std::uint32_t> du32;
    const hn::Full32<std::uint8_t> dOut;
    // Words a0 r0 g0 b0 a1 r1 g1 b1 of two pixels to a0 a1 r0 r1 g0 g1 b0 b1.
    alignas(16) static constexpr std::uint8_t kPair[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
    const auto pair = hn::Load(d8, kPair);
    const auto sign = hn::Set(du16, 0x8000);
    const std::size_t pairs = taps.pairs;
    for (std::size_t i = 0; i < taps.outputs; ++i) {
        const auto first = std::size_t(taps.first[i] - firstColumn);
        if (first + 2 * pairs > rowPixels) {
            rowTapsWordsToBytesScalar(row, firstColumn, taps, i, i + 1, out);
            continue;
        }
        const std::uint16_t* p = row + first * 4;
        const std::uint32_t* w = taps.pairWeights.data() + i * pairs;
        auto acc = hn::Zero(d32);
        for (std::size_t q = 0; q < pairs; ++q, p += 8) {
            const auto words = hn::Xor(hn::LoadU(du16, p), sign);
            const auto paired = hn::TableLookupBytes(hn::BitCast(d8, words), pair);
            acc = hn::Add(acc, pairProducts(d32, hn::BitCast(d16, paired), weightPair(d16, w[q])));
        }
        const auto sum = hn::Add(hn::BitCast(du32, acc), hn::Set(du32, taps.wordBias[i] + (1u << 21)));
        hn::StoreU(hn::DemoteTo(dOut, hn::BitCast(d32, hn::ShiftRight<22>(sum))), dOut, out + i * 4);
    }
    return taps.outputs;
}

// Both halves of a vector of 16-bit lanes, each pair of rows weighed at once.
template <class D16, class LoadRow>
HWY_INLINE void weighRows(D16 d16, std::size_t taps, const std::int32_t* weights, const LoadRow& load,
                          hn::VFromD<hn::Repartition<std::int32_t, D16>>& lower,
                          hn::VFromD<hn::Repartition<std::int32_t, D16>>& upper)
{
    const hn::Repartition<std::int32_t, D16> d32;
    for (std::size_t t = 0; t < taps; t += 2) {
        const auto a = load(t);
        const auto b = t + 1 < taps ? load(t + 1) : a;
        const auto w = weightPair(d16, rowWeightPair(weights, t, taps));
        lower = hn::Add(lower, pairProducts(d32, hn::InterleaveLower(d16, a, b), w));
        upper = hn::Add(upper, pairProducts(d32, hn::InterleaveUpper(d16, a, b), w));
    }
}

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
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        auto lower = hn::Zero(d32), upper = hn::Zero(d32);
        const auto load = [&](std::size_t t) { return hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(d8, rows[t] + k))); };
        weighRows(d16, taps, weights, load, lower, upper);
        lower = hn::Sub(hn::ShiftRight<6>(hn::Add(lower, half)), sign);
        upper = hn::Sub(hn::ShiftRight<6>(hn::Add(upper, half)), sign);
        const auto words = hn::Xor(hn::BitCast(du16, hn::ReorderDemote2To(d16, lower, upper)), signBit);
        hn::StoreU(words, du16, out + k);
    }
    return k;
}

std::size_t weightedRowsWordsToBytesVectors(const std::uint16_t* const* rows, const std::int32_t* weights,
                                            std::size_t taps, std::size_t n, std::uint8_t* out)
{
    const hn::ScalableTag<std::int16_t> d16;
    const hn::RebindToUnsigned<decltype(d16)> du16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const hn::Repartition<std::int32_t, decltype(d16)> d32;
    const hn::Repartition<std::uint32_t, decltype(d16)> du32;
    const std::size_t lanes = hn::Lanes(d16);
    std::uint32_t weightSum = 0;
    for (std::size_t t = 0; t < taps; ++t) weightSum += static_cast<std::uint32_t>(weights[t]);
    const auto bias = hn::Set(du32, (weightSum << 15) + (1u << 21));
    const auto signBit = hn::Set(du16, 0x8000);
    std::size_t k = 0;
    for (; k + lanes <= n; k += lanes) {
        auto lower = hn::Zero(d32), upper = hn::Zero(d32);
        const auto load = [&](std::size_t t) { return hn::BitCast(d16, hn::Xor(hn::LoadU(du16, rows[t] + k), signBit)); };
        weighRows(d16, taps, weights, load, lower, upper);
        const auto low = hn::BitCast(d32, hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, lower), bias)));
        const auto high = hn::BitCast(d32, hn::ShiftRight<22>(hn::Add(hn::BitCast(du32, upper), bias)));
        hn::StoreU(hn::DemoteTo(d8, hn::ReorderDemote2To(d16, low, high)), d8, out + k);
    }
    return k;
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
