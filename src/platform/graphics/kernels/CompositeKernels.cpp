/*
 * Composites rows of four-byte premultiplied pixels with vectors and leaves what does not fill a
 * vector to plain loops. The vector functions are compiled once for each Highway target; each
 * handles whole steps from the row's start and returns how far it got. The row functions at the
 * end, compiled once, pick the target at run time, call its vector function and pass the remainder
 * to the matching scalar function. Both must give identical bytes, or a pixel's result would
 * depend on its position in the row and on the processor. Apart from the order of streamed stores,
 * nothing is kept between calls.
 */
#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <hwy/cache_control.h>

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it has to follow the file
// when it is moved or renamed.
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/CompositeKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/graphics/kernels/PixelHalves-inl.h"

// A pixel is read as a little-endian word whose low byte is alpha.
static_assert(std::endian::native == std::endian::little);

HWY_BEFORE_NAMESPACE();
namespace graphics_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR
// One lane has no room for the 16-bit halves: the scalar reference does it all.
std::size_t overVectors(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) { return 0; }
// A return of 0 makes the row functions below hand the whole row to the scalar code.
std::size_t coverVectors(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) { return 0; }
std::size_t fillVectors(std::uint32_t, const std::uint8_t*, std::uint8_t*, std::size_t, bool) { return 0; }
std::size_t fillSolidVectors(std::uint32_t, std::uint8_t*, std::size_t, bool) { return 0; }
std::size_t clearVectors(const std::uint8_t*, std::uint8_t*, std::size_t) { return 0; }
std::size_t multiplyCoverageVectors(std::uint8_t*, const std::uint8_t*, std::size_t) { return 0; }
std::size_t zeroBytesVectors(const std::uint8_t*, std::size_t) { return 0; }
#else
namespace {
using namespace pixel_halves;
using D8 = hn::Repartition<std::uint8_t, D32>;

// x · a / 255 to the nearest, as pixman rounds; x · a + 128 fits 16 bits.
HWY_INLINE V16 mulDiv255(V16 x, V16 a)
{
    // With x = 200 and a = 128: 25600 + 128 = 25728, whose high byte is 100; 25728 + 100 = 25828,
    // and its high byte is again 100, for an exact 100.39. The second addition fits as well: at
    // most 65153 + 254 = 65407.
    const auto t = hn::Add(hn::Mul(x, a), hn::Set(D16(), std::uint16_t(128)));
    return hn::ShiftRight<8>(hn::Add(t, hn::ShiftRight<8>(t)));
}

HWY_INLINE Split mulDiv255(const Split& s, V16 a)
{
    return {mulDiv255(s.even, a), mulDiv255(s.odd, a)};
}

HWY_INLINE V32 coverageAt(const std::uint8_t* mask, std::size_t i)
{
    const D32 d;
    // Loads exactly one byte per 32-bit lane, so a full step never reads past the mask's count
    // bytes.
    return hn::PromoteTo(d, hn::LoadU(hn::Rebind<std::uint8_t, D32>(), mask + i));
}

// src (already weighted by its coverage) over dst: src + dst · (255 − alpha(src)),
// saturating per byte.
HWY_INLINE V32 over(const Split& source, V32 target)
{
    const D32 d;
    // Alpha is byte 0 of the pixel, so it sits at the bottom of the even half; the mask drops byte
    // 2, which shares the 32-bit lane.
    const auto alpha = hn::And(hn::BitCast(d, source.even), hn::Set(d, 0xFFu));
    // The weight comes from the alpha after coverage was applied. A weighted alpha of 100 keeps
    // 155/255 of the target, and one of 0 keeps 255/255, which returns the target unchanged.
    const Split kept = mulDiv255(split(target), perChannel(hn::Sub(hn::Set(d, 255u), alpha)));
    const D8 d8;
    return hn::BitCast(d, hn::SaturatedAdd(hn::BitCast(d8, join(source)), hn::BitCast(d8, join(kept))));
}

}  // namespace

// Returns the number of pixels done, a multiple of the lane count; fewer than one vector of pixels
// remain. A null mask counts as full coverage.
std::size_t overVectors(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const D32 d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* from = reinterpret_cast<const std::uint32_t*>(src);
    auto* to = reinterpret_cast<std::uint32_t*>(dst);
    const auto full = hn::Set(d, 255u);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto s = hn::LoadU(d, from + i);
        V32 m = full;
        if (mask) {
            m = coverageAt(mask, i);
            // Skipping saves the load and the store. A vector with only some lanes at zero goes
            // on, and those lanes still come out unchanged: their source weighs 0 and the target
            // is kept at 255/255.
            if (hn::AllTrue(d, hn::Eq(m, hn::Zero(d)))) continue;
        }
        const bool covered = hn::AllTrue(d, hn::Eq(m, full));
        // Opaque and fully covered: the source replaces what was there.
        if (covered && hn::AllTrue(d, hn::Eq(hn::And(s, full), full))) {
            hn::StoreU(s, d, to + i);
            continue;
        }
        Split weighted = split(s);
        // Leaving out the weighting at full coverage changes no byte, as x · 255 / 255 gives x
        // exactly.
        if (!covered) weighted = mulDiv255(weighted, perChannel(m));
        hn::StoreU(over(weighted, hn::LoadU(d, to + i)), d, to + i);
    }
    return i;
}

// Unlike overVectors this reads the mask unconditionally, so it must not be null, and it never
// blends with dst.
std::size_t coverVectors(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const D32 d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* from = reinterpret_cast<const std::uint32_t*>(src);
    auto* to = reinterpret_cast<std::uint32_t*>(dst);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto m = coverageAt(mask, i);
        const auto none = hn::Eq(m, hn::Zero(d));
        if (hn::AllTrue(d, none)) continue;  // untouched pages stay untouched
        const auto s = hn::LoadU(d, from + i);
        if (hn::AllTrue(d, hn::Eq(m, hn::Set(d, 255u)))) {
            hn::StoreU(s, d, to + i);
            continue;
        }
        const auto weighted = join(mulDiv255(split(s), perChannel(m)));
        // Lanes without coverage get their own bytes back instead of the weighted zero, so they
        // stay as they were whatever dst holds, just as in the scalar loop, which skips them.
        hn::StoreU(hn::IfThenElse(none, hn::LoadU(d, to + i), weighted), d, to + i);
    }
    return i;
}

// `stream`: full vectors of an opaque colour bypass the cache, where `dst` is aligned
// to whole vectors.
std::size_t fillVectors(std::uint32_t colour, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count,
                        bool stream)
{
    const D32 d;
    const std::size_t lanes = hn::Lanes(d);
    auto* to = reinterpret_cast<std::uint32_t*>(dst);
    const auto solid = hn::Set(d, colour);
    // The colour is split once for the row; only its weighting by coverage is repeated in the
    // loop.
    const Split source = split(solid);
    const bool opaque = (colour & 0xFF) == 255;
    // hn::Stream needs an address aligned to the vector. Elsewhere the ordinary store writes the
    // same bytes, so a misaligned dst costs speed and not correctness.
    const bool streamed = stream && reinterpret_cast<std::uintptr_t>(dst) % (lanes * 4) == 0;
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto m = coverageAt(mask, i);
        if (hn::AllTrue(d, hn::Eq(m, hn::Zero(d)))) continue;
        // Only these vectors can be streamed: the others must read dst to blend, which brings its
        // lines into the cache anyway.
        if (opaque && hn::AllTrue(d, hn::Eq(m, hn::Set(d, 255u)))) {
            if (streamed) hn::Stream(solid, d, to + i);
            else hn::StoreU(solid, d, to + i);
            continue;
        }
        hn::StoreU(over(mulDiv255(source, perChannel(m)), hn::LoadU(d, to + i)), d, to + i);
    }
    return i;
}

// fillVectors with every coverage byte 255, and no mask to read.
std::size_t fillSolidVectors(std::uint32_t colour, std::uint8_t* dst, std::size_t count, bool stream)
{
    const D32 d;
    const std::size_t lanes = hn::Lanes(d);
    auto* to = reinterpret_cast<std::uint32_t*>(dst);
    const auto solid = hn::Set(d, colour);
    std::size_t i = 0;
    // A translucent colour blends with what dst holds, so stream has no effect here.
    if ((colour & 0xFF) != 255) {
        const Split source = split(solid);
        for (; i + lanes <= count; i += lanes) hn::StoreU(over(source, hn::LoadU(d, to + i)), d, to + i);
        return i;
    }
    // One test covers the row, since each step advances by exactly one vector and keeps the
    // alignment.
    if (stream && reinterpret_cast<std::uintptr_t>(dst) % (lanes * 4) == 0) {
        for (; i + lanes <= count; i += lanes) hn::Stream(solid, d, to + i);
        return i;
    }
    for (; i + lanes <= count; i += lanes) hn::StoreU(solid, d, to + i);
    return i;
}

// Takes dst towards zero by the coverage; colour and alpha shrink by the same weight, so the pixel
// stays premultiplied.
std::size_t clearVectors(const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const D32 d;
    const std::size_t lanes = hn::Lanes(d);
    auto* to = reinterpret_cast<std::uint32_t*>(dst);
    const auto full = hn::Set(d, 255u);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto m = coverageAt(mask, i);
        if (hn::AllTrue(d, hn::Eq(m, hn::Zero(d)))) continue;
        if (hn::AllTrue(d, hn::Eq(m, full))) {
            hn::StoreU(hn::Zero(d), d, to + i);
            continue;
        }
        // A coverage of 64 leaves the weight 191, and a byte of 200 becomes 150 (149.8 rounded).
        const auto kept = mulDiv255(split(hn::LoadU(d, to + i)), perChannel(hn::Sub(full, m)));
        hn::StoreU(join(kept), d, to + i);
    }
    return i;
}

// Works on bytes, not pixels: count, lanes and the returned value are all in coverage bytes, four
// times as many a vector as in the functions above.
std::size_t multiplyCoverageVectors(std::uint8_t* coverage, const std::uint8_t* other, std::size_t count)
{
    const D8 d8;
    const D16 d16;
    const std::size_t lanes = hn::Lanes(d8);
    const auto low = hn::Set(d16, std::uint16_t(0xFF));
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto a = hn::BitCast(d16, hn::LoadU(d8, coverage + i));
        const auto b = hn::BitCast(d16, hn::LoadU(d8, other + i));
        // Bytes at even and odd positions are multiplied apart, because a product needs 16 bits.
        // Each result is at most 255, so shifting the odd ones back up cannot spill into a
        // neighbour.
        const auto even = mulDiv255(hn::And(a, low), hn::And(b, low));
        const auto odd = mulDiv255(hn::ShiftRight<8>(a), hn::ShiftRight<8>(b));
        hn::StoreU(hn::BitCast(d8, hn::Or(even, hn::ShiftLeft<8>(odd))), d8, coverage + i);
    }
    return i;
}

// How many leading bytes, in whole blocks of four vectors, are zero: the count stops at
// the first block with a byte set, which the caller's scalar loop then reads.
std::size_t zeroBytesVectors(const std::uint8_t* row, std::size_t bytes)
{
    const D8 d8;
    const std::size_t lanes = hn::Lanes(d8);
    const auto zero = hn::Zero(d8);
    std::size_t i = 0;
    for (; i + 4 * lanes <= bytes; i += 4 * lanes) {
        // Or-ing four vectors leaves one test and one branch for the whole block; a bit set in any
        // of them survives.
        const auto any = hn::Or(hn::Or(hn::LoadU(d8, row + i), hn::LoadU(d8, row + i + lanes)),
                                hn::Or(hn::LoadU(d8, row + i + 2 * lanes), hn::LoadU(d8, row + i + 3 * lanes)));
        // Leaves before i advances, so the returned count excludes the block that holds the set
        // byte.
        if (!hn::AllTrue(d8, hn::Eq(any, zero))) break;
    }
    return i;
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace graphics_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphics_kernels {
// HWY_EXPORT builds a table of one function per compiled target, so a new kernel needs a
// definition under the same name in the HWY_SCALAR branch too.
HWY_EXPORT(overVectors);
HWY_EXPORT(coverVectors);
HWY_EXPORT(fillVectors);
HWY_EXPORT(fillSolidVectors);
HWY_EXPORT(clearVectors);
HWY_EXPORT(multiplyCoverageVectors);
HWY_EXPORT(zeroBytesVectors);
}  // namespace graphics_kernels

void overRow(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::overVectors)(src, mask, dst, count);
    // A null mask has to stay null: offset by done, it would look like a real mask to the scalar
    // code, which would read through it.
    overRowScalar(src + done * 4, mask ? mask + done : nullptr, dst + done * 4, count - done);
}

void coverRow(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::coverVectors)(src, mask, dst, count);
    coverRowScalar(src + done * 4, mask + done, dst + done * 4, count - done);
}

void fillRow(const std::array<std::uint8_t, 4>& colour, const std::uint8_t* mask, std::uint8_t* dst, std::size_t count,
             Stores stores)
{
    std::uint32_t word;
    // Copying keeps the memory order, so alpha lands in the word's low byte, where the vector
    // functions look for it.
    std::memcpy(&word, colour.data(), 4);
    if (stores == Stores::Streamed) {
        // Up to the first 64-byte boundary, which every vector width divides.
        const std::size_t lead = std::min(count, (64 - reinterpret_cast<std::uintptr_t>(dst) % 64) % 64 / 4);
        // With dst 48 bytes past a boundary, 16 bytes or 4 pixels lead; at a boundary the outer
        // remainder turns 64 into 0. If dst is not a multiple of 4 the division rounds down, the
        // boundary is missed and fillVectors falls back to ordinary stores.
        fillRowScalar(colour, mask, dst, lead);
        mask += lead, dst += lead * 4, count -= lead;
    }
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(graphics_kernels::fillVectors)(word, mask, dst, count, stores == Stores::Streamed);
    fillRowScalar(colour, mask + done, dst + done * 4, count - done);
}

void fillSolidRow(const std::array<std::uint8_t, 4>& colour, std::uint8_t* dst, std::size_t count, Stores stores)
{
    std::uint32_t word;
    std::memcpy(&word, colour.data(), 4);
    if (stores == Stores::Streamed) {
        // The same lead as in fillRow, with no mask to advance.
        const std::size_t lead = std::min(count, (64 - reinterpret_cast<std::uintptr_t>(dst) % 64) % 64 / 4);
        fillSolidRowScalar(colour, dst, lead);
        dst += lead * 4, count -= lead;
    }
    const std::size_t done =
        HWY_DYNAMIC_DISPATCH(graphics_kernels::fillSolidVectors)(word, dst, count, stores == Stores::Streamed);
    fillSolidRowScalar(colour, dst + done * 4, count - done);
}

void finishStreamedStores()
{
    // The fill functions do not fence by themselves, so many rows can be streamed and one call
    // made after the last.
    hwy::FlushStream();
}

void clearRow(const std::uint8_t* mask, std::uint8_t* dst, std::size_t count)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::clearVectors)(mask, dst, count);
    clearRowScalar(mask + done, dst + done * 4, count - done);
}

void multiplyCoverageRow(std::uint8_t* coverage, const std::uint8_t* other, std::size_t count)
{
    // Offsets are not multiplied by 4 here, as each element is a single byte.
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::multiplyCoverageVectors)(coverage, other, count);
    multiplyCoverageRowScalar(coverage + done, other + done, count - done);
}

bool isTransparentBlackRow(const std::uint8_t* row, std::size_t count)
{
    // This kernel counts bytes, hence count · 4. It advances by whole vectors, so done is a
    // multiple of 4 and done / 4 is exact. After an early stop the scalar loop begins at the block
    // with the set byte and returns false from there; a row of no pixels gives true.
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::zeroBytesVectors)(row, count * 4);
    return isTransparentBlackRowScalar(row + done, count - done / 4);
}
#endif
