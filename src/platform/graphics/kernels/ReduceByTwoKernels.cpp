#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/ReduceByTwoKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Every sum is at most 255 · 64 + 32: 16-bit lanes hold the whole arithmetic.
HWY_BEFORE_NAMESPACE();
namespace reduce_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class V>
HWY_INLINE V oneThreeThreeOne(V a, V b, V c, V d)
{
    const auto middle = hn::Add(b, c);
    return hn::Add(hn::Add(a, d), hn::Add(middle, hn::Add(middle, middle)));
}

std::size_t verticalSumsVectors(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                                const std::uint8_t* r3, std::size_t bytes, std::uint16_t* out)
{
    const hn::ScalableTag<std::uint16_t> d16;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const std::size_t lanes = hn::Lanes(d16);
    std::size_t k = 0;
    for (; k + lanes <= bytes; k += lanes) {
        const auto load = [&](const std::uint8_t* r) { return hn::PromoteTo(d16, hn::LoadU(d8, r + k)); };
        hn::StoreU(oneThreeThreeOne(load(r0), load(r1), load(r2), load(r3)), d16, out + k);
    }
    return k;
}

// A pixel's four words are one 64-bit lane, so the even and odd pixels of two vectors
// part by one concatenation each.
std::size_t innerSumsVectors(const std::uint16_t* sums, std::size_t count, std::uint8_t* out)
{
#if HWY_TARGET == HWY_SCALAR
    (void)sums, (void)count, (void)out;
    return 0;
#else
    const hn::ScalableTag<std::uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;
    const hn::Repartition<std::uint64_t, decltype(d16)> d64;
    const hn::Rebind<std::uint8_t, decltype(d16)> d8;
    const std::size_t pixels = hn::Lanes(d64);
    const auto half = hn::Set(d16, 32);
    std::size_t i = 0;
    for (; i + pixels <= count; i += pixels) {
        const std::uint16_t* s = sums + i * 8;
        const auto load = [&](std::size_t pixel) { return hn::BitCast(d64, hn::LoadU(d16, s + pixel * 4)); };
        const auto a0 = load(0), a1 = load(pixels), b0 = load(2), b1 = load(2 + pixels);
        const auto part = [&](auto v) { return hn::BitCast(d16, v); };
        const auto sum = oneThreeThreeOne(part(hn::ConcatEven(d64, a1, a0)), part(hn::ConcatOdd(d64, a1, a0)),
                                          part(hn::ConcatEven(d64, b1, b0)), part(hn::ConcatOdd(d64, b1, b0)));
        const auto bytes = hn::ShiftRight<6>(hn::Add(sum, half));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, bytes)), d8, out + i * 4);
    }
    return i;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace reduce_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace reduce_kernels {
HWY_EXPORT(verticalSumsVectors);
HWY_EXPORT(innerSumsVectors);
}  // namespace reduce_kernels

void reduceVerticalSums(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2, const std::uint8_t* r3,
                        std::size_t bytes, std::uint16_t* out)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(reduce_kernels::verticalSumsVectors)(r0, r1, r2, r3, bytes, out);
    reduceVerticalSumsScalar(r0, r1, r2, r3, done, bytes, out);
}

void reduceInnerSums(const std::uint16_t* sums, std::size_t count, std::uint8_t* out)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(reduce_kernels::innerSumsVectors)(sums, count, out);
    reduceInnerSumsScalar(sums, done, count, out);
}
#endif
