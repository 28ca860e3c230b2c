// Pixels of four bytes, one to a 32-bit lane, as two vectors of 16-bit lanes: bytes 0
// and 2 of each pixel in `even`, bytes 1 and 3 in `odd`. A byte times a weight needs 16
// bits, and in this form no lane ever moves. Included by the kernels once per target
// (Highway's per-target header convention).

#if defined(GRAPHICS_KERNELS_PIXEL_HALVES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef GRAPHICS_KERNELS_PIXEL_HALVES_INL_H_
#undef GRAPHICS_KERNELS_PIXEL_HALVES_INL_H_
#else
#define GRAPHICS_KERNELS_PIXEL_HALVES_INL_H_
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace graphics_kernels {
namespace HWY_NAMESPACE {
#if HWY_TARGET != HWY_SCALAR
namespace pixel_halves {
namespace hn = hwy::HWY_NAMESPACE;
using D32 = hn::ScalableTag<std::uint32_t>;
using D16 = hn::Repartition<std::uint16_t, D32>;
using V32 = hn::Vec<D32>;
using V16 = hn::Vec<D16>;

struct Split {
    V16 even, odd;
};

HWY_INLINE Split split(V32 pixels)
{
    const auto bytes = hn::Set(D32(), 0x00FF00FFu);
    return {hn::BitCast(D16(), hn::And(pixels, bytes)), hn::BitCast(D16(), hn::And(hn::ShiftRight<8>(pixels), bytes))};
}

HWY_INLINE V32 join(const Split& s)
{
    return hn::Or(hn::BitCast(D32(), s.even), hn::ShiftLeft<8>(hn::BitCast(D32(), s.odd)));
}

// A byte per pixel (0 to 255 in each 32-bit lane) in both 16-bit halves of its lane,
// to weigh both halves of a pixel by it.
HWY_INLINE V16 perChannel(V32 weights)
{
    return hn::BitCast(D16(), hn::Or(weights, hn::ShiftLeft<16>(weights)));
}
}  // namespace pixel_halves
#endif
}  // namespace HWY_NAMESPACE
}  // namespace graphics_kernels
HWY_AFTER_NAMESPACE();

#endif
