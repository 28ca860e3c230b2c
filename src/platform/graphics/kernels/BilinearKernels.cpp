#include "platform/graphics/kernels/BilinearKernels_p.h"

#include <cstdlib>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/BilinearKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/graphics/kernels/PixelHalves-inl.h"

HWY_BEFORE_NAMESPACE();
namespace graphics_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane has no room for the 16-bit halves: the scalar reference does it all.
std::size_t bilinearRun(const BilinearPicture&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::size_t,
                        std::uint8_t*)
{
    return 0;
}
#else
namespace {
using namespace pixel_halves;
using DI = hn::ScalableTag<std::int32_t>;

// (a · (128 − w) + b · w + 64) >> 7, as the scalar blend rounds each step.
HWY_INLINE V16 mix(V16 a, V16 b, V16 w, V16 rest)
{
    const auto sum = hn::Add(hn::Add(hn::Mul(a, rest), hn::Mul(b, w)), hn::Set(D16(), std::uint16_t(64)));
    return hn::ShiftRight<7>(sum);
}

HWY_INLINE V32 blend(V32 topLeft, V32 topRight, V32 bottomLeft, V32 bottomRight, V32 wx, V32 wy)
{
    const auto sevenBits = hn::Set(D32(), 128u);
    const V16 x = perChannel(wx), restX = perChannel(hn::Sub(sevenBits, wx));
    const V16 y = perChannel(wy), restY = perChannel(hn::Sub(sevenBits, wy));
    const Split tl = split(topLeft), tr = split(topRight), bl = split(bottomLeft), br = split(bottomRight);
    const V16 even = mix(mix(tl.even, bl.even, y, restY), mix(tr.even, br.even, y, restY), x, restX);
    const V16 odd = mix(mix(tl.odd, bl.odd, y, restY), mix(tr.odd, br.odd, y, restY), x, restX);
    return join({even, odd});
}

// The pixel pairs that start at pixels[index[k]], one to a 64-bit lane.
template <class D64>
HWY_INLINE hn::Vec<D64> pairsAt(D64 d, const std::uint8_t* pixels, const std::int32_t* index)
{
    constexpr std::size_t kLanes = hn::MaxLanes(d);
    if constexpr (kLanes == 1) {
        return hn::LoadU(d, reinterpret_cast<const std::uint64_t*>(pixels + std::size_t(index[0]) * 4));
    } else {
        const hn::Half<D64> half;
        return hn::Combine(d, pairsAt(half, pixels, index + kLanes / 2), pairsAt(half, pixels, index));
    }
}

// Positions in 32-bit lanes, which hold every one whose neighbours lie near the
// picture; the scalar reference takes the rest.
constexpr std::int64_t kReach = std::int64_t(1) << 29;

bool fitsLanes(std::int64_t first, std::int64_t step, std::int64_t count)
{
    const std::int64_t last = first + step * count;
    return std::llabs(first) < kReach && std::llabs(last) < kReach;
}

}  // namespace

std::size_t bilinearRun(const BilinearPicture& picture, std::int64_t u0, std::int64_t v0, std::int64_t du0,
                        std::int64_t dv0, std::size_t count, std::uint8_t* out)
{
    const DI di;
    const D32 du32;
    const std::size_t lanes = hn::Lanes(di);
    if (count < lanes || picture.width * picture.height >= kReach * 4) return 0;
    // Up to the position after the last vector, which the loop steps to.
    const auto reach = std::int64_t(count + lanes);
    if (!fitsLanes(u0, du0, reach) || !fitsLanes(v0, dv0, reach)) return 0;

    const auto* pixels = reinterpret_cast<const std::int32_t*>(picture.pixels);
    const auto width = std::int32_t(picture.width);
    const auto zero = hn::Zero(di), one = hn::Set(di, 1), lastX = hn::Set(di, width - 1);
    const auto lastY = hn::Set(di, std::int32_t(picture.height - 1)), rowLength = hn::Set(di, width);
    const auto weightBits = hn::Set(di, 127);
    const auto iota = hn::Iota(di, 0);
    auto u = hn::Add(hn::Set(di, std::int32_t(u0)), hn::Mul(iota, hn::Set(di, std::int32_t(du0))));
    auto v = hn::Add(hn::Set(di, std::int32_t(v0)), hn::Mul(iota, hn::Set(di, std::int32_t(dv0))));
    const auto stepU = hn::Set(di, std::int32_t(du0 * std::int64_t(lanes)));
    const auto stepV = hn::Set(di, std::int32_t(dv0 * std::int64_t(lanes)));
    auto* to = reinterpret_cast<std::uint32_t*>(out);
    std::size_t i = 0;
    const hn::Repartition<std::uint64_t, D32> du64;
    const auto innerX = hn::Set(du32, std::uint32_t(width - 1));
    const auto innerY = hn::Set(du32, std::uint32_t(picture.height - 1));
    for (; i + lanes <= count; i += lanes, u = hn::Add(u, stepU), v = hn::Add(v, stepV)) {
        const auto x0 = hn::ShiftRight<16>(u), y0 = hn::ShiftRight<16>(v);
        const auto wx = hn::BitCast(du32, hn::And(hn::ShiftRight<9>(u), weightBits));
        const auto wy = hn::BitCast(du32, hn::And(hn::ShiftRight<9>(v), weightBits));
        // With all four neighbours inside, each pair of them is one 8-byte load, and
        // the loads fill the vector half by half: the vector unit's gathers took
        // longer.
        const auto inside = hn::And(hn::Lt(hn::BitCast(du32, x0), innerX), hn::Lt(hn::BitCast(du32, y0), innerY));
        if (hn::AllTrue(du32, inside)) {
            HWY_ALIGN std::int32_t index[hn::MaxLanes(di)];
            hn::Store(hn::Add(hn::Mul(y0, rowLength), x0), di, index);
            const std::uint8_t* below = picture.pixels + std::size_t(width) * 4;
            const auto pairs = [&](const std::uint8_t* from, std::size_t k) {
                return hn::BitCast(du32, pairsAt(du64, from, index + k));
            };
            const auto t0 = pairs(picture.pixels, 0), t1 = pairs(picture.pixels, lanes / 2);
            const auto b0 = pairs(below, 0), b1 = pairs(below, lanes / 2);
            hn::StoreU(blend(hn::ConcatEven(du32, t1, t0), hn::ConcatOdd(du32, t1, t0), hn::ConcatEven(du32, b1, b0),
                             hn::ConcatOdd(du32, b1, b0), wx, wy),
                       du32, to + i);
            continue;
        }
        // Clamping every neighbour's column and row repeats the edge pixels outwards,
        // and leaves those inside as they are.
        const auto left = hn::Min(hn::Max(x0, zero), lastX), right = hn::Min(hn::Max(hn::Add(x0, one), zero), lastX);
        const auto top = hn::Mul(hn::Min(hn::Max(y0, zero), lastY), rowLength);
        const auto bottom = hn::Mul(hn::Min(hn::Max(hn::Add(y0, one), zero), lastY), rowLength);
        const auto gather = [&](auto row, auto column) {
            return hn::BitCast(du32, hn::GatherIndex(di, pixels, hn::Add(row, column)));
        };
        hn::StoreU(blend(gather(top, left), gather(top, right), gather(bottom, left), gather(bottom, right), wx, wy),
                   du32, to + i);
    }
    return i;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace graphics_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphics_kernels {
HWY_EXPORT(bilinearRun);
}  // namespace graphics_kernels

void bilinearRow(const BilinearPicture& picture, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv,
                 std::size_t count, std::uint8_t* out)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::bilinearRun)(picture, u, v, du, dv, count, out);
    const auto k = std::int64_t(done);
    bilinearRowScalar(picture, u + k * du, v + k * dv, du, dv, count - done, out + done * 4);
}
#endif
