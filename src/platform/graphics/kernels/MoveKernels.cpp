#include "platform/graphics/kernels/MoveKernels_p.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/MoveKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace graphics_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors, four at a time, each loaded before any store that could reach it: a
// store lands at or before the bytes it came from, so it only overwrites bytes already
// read. `dst` is aligned to a whole vector.
std::size_t streamForwardVectors(const std::uint8_t* src, std::uint8_t* dst, std::size_t count)
{
#if HWY_TARGET == HWY_SCALAR
    (void)src, (void)dst, (void)count;
    return 0;
#else
    const hn::ScalableTag<std::uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    if (reinterpret_cast<std::uintptr_t>(dst) % lanes != 0) return 0;
    std::size_t i = 0;
    for (; i + 4 * lanes <= count; i += 4 * lanes) {
        const auto a = hn::LoadU(d, src + i), b = hn::LoadU(d, src + i + lanes);
        const auto c = hn::LoadU(d, src + i + 2 * lanes), e = hn::LoadU(d, src + i + 3 * lanes);
        hn::Stream(a, d, dst + i);
        hn::Stream(b, d, dst + i + lanes);
        hn::Stream(c, d, dst + i + 2 * lanes);
        hn::Stream(e, d, dst + i + 3 * lanes);
    }
    for (; i + lanes <= count; i += lanes) hn::Stream(hn::LoadU(d, src + i), d, dst + i);
    return i;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace graphics_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphics_kernels {
HWY_EXPORT(streamForwardVectors);
}  // namespace graphics_kernels

namespace {
// Streamed stores from the first 64-byte boundary of `dst`, the ends by memmove; going
// forward, each vector is read before a store can reach it, so that a move to the
// front may overlap.
void streamForward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count)
{
    const std::size_t lead = std::min(count, (64 - reinterpret_cast<std::uintptr_t>(dst) % 64) % 64);
    std::memmove(dst, src, lead);
    src += lead, dst += lead, count -= lead;
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::streamForwardVectors)(src, dst, count);
    std::memmove(dst + done, src + done, count - done);
}
}  // namespace

void moveBytesForward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Stores stores)
{
    assert(reinterpret_cast<std::uintptr_t>(dst) <= reinterpret_cast<std::uintptr_t>(src));
    if (stores == Stores::Cached || dst == src) std::memmove(dst, src, count);
    else streamForward(src, dst, count);
}

void copyBytes(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Stores stores)
{
    assert(reinterpret_cast<std::uintptr_t>(dst) + count <= reinterpret_cast<std::uintptr_t>(src) ||
           reinterpret_cast<std::uintptr_t>(src) + count <= reinterpret_cast<std::uintptr_t>(dst));
    if (stores == Stores::Cached) std::memcpy(dst, src, count);
    else streamForward(src, dst, count);
}
#endif
