#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/ReduceByTwoKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>

// Every sum is at most 255 · 64 + 32: 16-bit lanes hold the whole arithmetic.
HWY_BEFORE_NAMESPACE();
namespace reduce_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Calls step(i) for i = 0, n, 2n, … while a whole step fits in count, and once more at
// count − n for the rest: the last step overlaps the one before, which is harmless as
// each output is written, never added to. Returns the outputs done: all of them, or
// none when fewer than n, which the scalar code then makes.
template <class Step>
HWY_INLINE std::size_t allSteps(std::size_t count, std::size_t n, const Step& step)
{
    if (count < n) return 0;
    std::size_t i = 0;
    for (; i + n <= count; i += n) step(i);
    if (i < count) step(count - n);
    return count;
}

// allSteps over the row sums of `pixels`, eight bytes an output. A large picture's
// rows come from memory: with readAhead each step first asks for the bytes 4 KiB
// ahead (a prefetch, which never faults), which keeps enough of them on their way for
// the sums to keep up. The reduction alone, here: 2048² 2.1 → 1.8 ms and 4096² 9.5 →
// 7.8 ms with it; 1024², which the caches hold, 0.23 → 0.25 ms.
template <class Step>
HWY_INLINE std::size_t rowSteps(const std::uint8_t* pixels, std::size_t count, std::size_t n, bool readAhead,
                                const Step& step)
{
    if (!readAhead) return allSteps(count, n, step);
    return allSteps(count, n, [&](std::size_t i) HWY_ATTR {
        hwy::Prefetch(reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(pixels + i * 8) + 4096));
        step(i);
    });
}

template <class V>
HWY_INLINE V oneThreeThreeOne(V a, V b, V c, V d)
{
    const auto middle = hn::Add(b, c);
    return hn::Add(hn::Add(a, d), hn::Add(middle, hn::Add(middle, middle)));
}

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3
// Word k ← bytes[2k] · weights[2k] + bytes[2k + 1] · weights[2k + 1], the bytes unsigned
// and the weights signed: x86's byte multiply-add, which Highway does not offer.
template <class D8>
HWY_INLINE hn::Vec<hn::Repartition<std::uint16_t, D8>> pairSums(D8, hn::Vec<D8> bytes, hn::Vec<D8> weights)
{
#if HWY_TARGET <= HWY_AVX3
    return {_mm512_maddubs_epi16(bytes.raw, weights.raw)};
#elif HWY_TARGET == HWY_AVX2
    return {_mm256_maddubs_epi16(bytes.raw, weights.raw)};
#else
    return {_mm_maddubs_epi16(bytes.raw, weights.raw)};
#endif
}

// Sixteen bytes hold output pixels i and i + 1's first two taps, pixels 2i … 2i + 3;
// the same sixteen bytes eight further on, their last two. The shuffle pairs each
// channel of pixels 2i and 2i + 1 (and of 2i + 2 and 2i + 3), so that one multiply-add
// weighs a pair (1, 3) or (3, 1) and leaves the words in pixel order.
class RowSums {
public:
    static constexpr bool kVectors = true;
    RowSums()
        : pairs_(hn::LoadDup128(d8_, kPairs)), oneThree_(hn::BitCast(d8_, hn::Set(d16_, 0x0301))),
          threeOne_(hn::BitCast(d8_, hn::Set(d16_, 0x0103)))
    {
    }
    // The sums of the Lanes(d16) / 4 outputs whose first tap is the pixel at p.
    HWY_INLINE hn::Vec<hn::ScalableTag<std::uint16_t>> at(const std::uint8_t* p) const
    {
        const auto first = pairSums(d8_, hn::TableLookupBytes(hn::LoadU(d8_, p), pairs_), oneThree_);
        const auto last = pairSums(d8_, hn::TableLookupBytes(hn::LoadU(d8_, p + 8), pairs_), threeOne_);
        return hn::Add(first, last);
    }

private:
    alignas(16) static constexpr std::uint8_t kPairs[16] = {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15};
    hn::ScalableTag<std::uint8_t> d8_;
    hn::Repartition<std::uint16_t, decltype(d8_)> d16_;
    hn::Vec<decltype(d8_)> pairs_, oneThree_, threeOne_;
};
#elif HWY_TARGET == HWY_SCALAR
// No vectors: the scalar code makes every output.
struct RowSums {
    static constexpr bool kVectors = false;
    HWY_INLINE hn::Vec<hn::ScalableTag<std::uint16_t>> at(const std::uint8_t*) const { return {}; }
};
#else
// A pixel's four words are one 64-bit lane, so the even and odd pixels of two vectors
// part by one concatenation each.
struct RowSums {
    static constexpr bool kVectors = true;
    HWY_INLINE hn::Vec<hn::ScalableTag<std::uint16_t>> at(const std::uint8_t* p) const
    {
        const hn::ScalableTag<std::uint16_t> d16;
        const hn::Repartition<std::uint64_t, decltype(d16)> d64;
        const hn::Rebind<std::uint8_t, decltype(d16)> d8;
        const std::size_t step = hn::Lanes(d64);
        const auto load = [&](std::size_t pixel) {
            return hn::BitCast(d64, hn::PromoteTo(d16, hn::LoadU(d8, p + pixel * 4)));
        };
        const auto a0 = load(0), a1 = load(step), b0 = load(2), b1 = load(2 + step);
        const auto part = [&](auto v) { return hn::BitCast(d16, v); };
        return oneThreeThreeOne(part(hn::ConcatEven(d64, a1, a0)), part(hn::ConcatOdd(d64, a1, a0)),
                                part(hn::ConcatEven(d64, b1, b0)), part(hn::ConcatOdd(d64, b1, b0)));
    }
};
#endif

// Outputs a step: one vector of words, four a pixel.
HWY_INLINE std::size_t outputsAStep()
{
    return hn::Lanes(hn::ScalableTag<std::uint16_t>()) / 4;
}

std::size_t rowSumsVectors(const std::uint8_t* pixels, std::size_t count, std::uint16_t* out, bool readAhead)
{
    if (!RowSums::kVectors) return 0;
    const hn::ScalableTag<std::uint16_t> d16;
    const RowSums sums;
    return rowSteps(pixels, count, outputsAStep(), readAhead,
                    [&](std::size_t i) HWY_ATTR { hn::StoreU(sums.at(pixels + i * 8), d16, out + i * 4); });
}

// Rounds the column sums of a vector's words to bytes.
template <class V>
HWY_INLINE hn::Vec<hn::Rebind<std::uint8_t, hn::ScalableTag<std::uint16_t>>> roundedBytes(V s0, V s1, V s2, V s3)
{
    const hn::ScalableTag<std::uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const auto bytes = hn::ShiftRight<6>(hn::Add(oneThreeThreeOne(s0, s1, s2, s3), hn::Set(d16, 32)));
    return hn::DemoteTo(d8, hn::BitCast(di16, bytes));
}

// The two output rows of one step of reduceFourRows, and the row sums it keeps.
template <class V16, class V8>
struct FourRowsStep {
    V16 keep0, keep1;
    V8 out0, out1;
};

// reduceFourRows for all `count` outputs, or none when fewer than a step. As in allSteps,
// one last step overlaps the one before when a step does not divide count; as the steps
// replace s0 and s1, that step is made first, from the sums as they were, and stored
// last. No prefetches: the four rows read side by side are four streams that the
// hardware fetches ahead on its own, and asking for their bytes 4 KiB ahead as rowSteps
// does made 4096² → 2048² slower (5.7 against 5.0 ms, eight runs of each in turn).
std::size_t fourRowsVectors(const std::uint8_t* a, std::size_t stride, std::uint16_t* s0, std::uint16_t* s1,
                            std::size_t count, std::uint8_t* out0, std::uint8_t* out1)
{
    const hn::ScalableTag<std::uint16_t> d16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const std::size_t n = outputsAStep();
    if (!RowSums::kVectors || count < n) return 0;
    const RowSums sums;
    const auto step = [&](std::size_t i) HWY_ATTR {
        const std::uint8_t* p = a + i * 8;
        const auto sa = sums.at(p), sb = sums.at(p + stride);
        const auto sc = sums.at(p + 2 * stride), sd = sums.at(p + 3 * stride);
        return FourRowsStep<decltype(sa), hn::Vec<decltype(d8)>>{
            sc, sd, roundedBytes(hn::LoadU(d16, s0 + i * 4), hn::LoadU(d16, s1 + i * 4), sa, sb),
            roundedBytes(sa, sb, sc, sd)};
    };
    const auto store = [&](std::size_t i, const auto& made) HWY_ATTR {
        hn::StoreU(made.keep0, d16, s0 + i * 4);
        hn::StoreU(made.keep1, d16, s1 + i * 4);
        hn::StoreU(made.out0, d8, out0 + i * 4);
        hn::StoreU(made.out1, d8, out1 + i * 4);
    };
    const std::size_t lastAt = count - n;
    const auto last = step(lastAt);
    for (std::size_t i = 0; i < lastAt; i += n) store(i, step(i));
    store(lastAt, last);
    return count;
}

std::size_t columnSumsVectors(const std::uint16_t* s0, const std::uint16_t* s1, const std::uint16_t* s2,
                              const std::uint16_t* s3, std::size_t words, std::uint8_t* out)
{
    const hn::ScalableTag<std::uint16_t> d16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    return allSteps(words, hn::Lanes(d16), [&](std::size_t k) HWY_ATTR {
        hn::StoreU(roundedBytes(hn::LoadU(d16, s0 + k), hn::LoadU(d16, s1 + k), hn::LoadU(d16, s2 + k),
                                hn::LoadU(d16, s3 + k)),
                   d8, out + k);
    });
}

}  // namespace HWY_NAMESPACE
}  // namespace reduce_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace reduce_kernels {
HWY_EXPORT(rowSumsVectors);
HWY_EXPORT(columnSumsVectors);
HWY_EXPORT(fourRowsVectors);
}  // namespace reduce_kernels

void reduceRowSums(const std::uint8_t* pixels, std::size_t count, std::uint16_t* out, bool readAhead)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(reduce_kernels::rowSumsVectors)(pixels, count, out, readAhead);
    reduceRowSumsScalar(pixels, done, count, out);
}

void reduceColumnSums(const std::uint16_t* s0, const std::uint16_t* s1, const std::uint16_t* s2,
                      const std::uint16_t* s3, std::size_t words, std::uint8_t* out)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(reduce_kernels::columnSumsVectors)(s0, s1, s2, s3, words, out);
    reduceColumnSumsScalar(s0, s1, s2, s3, done, words, out);
}

void reduceFourRows(const std::uint8_t* a, std::size_t stride, std::uint16_t* s0, std::uint16_t* s1,
                    std::size_t count, std::uint8_t* out0, std::uint8_t* out1)
{
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(reduce_kernels::fourRowsVectors)(a, stride, s0, s1, count, out0, out1);
    reduceFourRowsScalar(a, stride, s0, s1, done, count, out0, out1);
}
#endif
