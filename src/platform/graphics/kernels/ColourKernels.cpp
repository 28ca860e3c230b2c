#include "platform/graphics/kernels/ColourKernels_p.h"

#include <bit>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/graphics/kernels/ColourKernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// The vector paths read a pixel as a little-endian word whose low byte is alpha.
static_assert(std::endian::native == std::endian::little);

HWY_BEFORE_NAMESPACE();
namespace graphics_kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors of pixels, each a 32-bit word whose low byte is alpha; returns how
// many pixels were done, and the scalar reference does the rest.
std::size_t invertVectors(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    const hn::ScalableTag<std::uint32_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto colour = hn::Set(d, 0xFFFFFF00u);
    const auto* from = reinterpret_cast<const std::uint32_t*>(in);
    auto* to = reinterpret_cast<std::uint32_t*>(out);
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) hn::StoreU(hn::Xor(hn::LoadU(d, from + i), colour), d, to + i);
    return i;
}

// Word (index >> 5) of the eight at `row`, for every lane: the lookup's operand is
// one register where a vector holds eight words and two halves otherwise.
template <class D, class V>
V rowWord(D d, const std::uint32_t* row, V index)
{
    const hn::RebindToSigned<D> di;
    const auto word = hn::ShiftRight<5>(index);
    if constexpr (hn::MaxLanes(D()) >= 8) {
        if (hn::Lanes(d) >= 8) return hn::TableLookupLanes(hn::LoadU(d, row), hn::IndicesFromVec(d, hn::BitCast(di, word)));
    }
    V result = hn::Zero(d);
    const std::size_t lanes = hn::Lanes(d);
    for (std::size_t part = 0; part * lanes < 8; ++part) {
        const auto local = hn::Sub(word, hn::Set(d, std::uint32_t(part * lanes)));
        const auto inPart = hn::Lt(local, hn::Set(d, std::uint32_t(lanes)));
        const auto safe = hn::IfThenElseZero(inPart, local);
        const auto looked = hn::TableLookupLanes(hn::LoadU(d, row + part * lanes), hn::IndicesFromVec(d, hn::BitCast(di, safe)));
        result = hn::IfThenElse(inPart, looked, result);
    }
    return result;
}

std::size_t brightnessVectors(const std::uint8_t* in, std::uint8_t* out, std::size_t count, const BrightnessTables& t)
{
    const hn::ScalableTag<std::uint32_t> d;
    const hn::RebindToSigned<decltype(d)> di;
    const std::size_t lanes = hn::Lanes(d);
    const auto byteMask = hn::Set(d, 0xFF), bitMask = hn::Set(d, 31), one = hn::Set(d, 1);
    const auto multiplier = hn::Set(d, t.multiplier);
    const auto* from = reinterpret_cast<const std::uint32_t*>(in);
    auto* to = reinterpret_cast<std::uint32_t*>(out);
    const auto* bits = reinterpret_cast<const std::int32_t*>(t.bits.data());
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto w = hn::LoadU(d, from + i);
        const auto alpha = hn::And(w, byteMask);
        // Runs of one alpha (opaque pictures, transparent borders), and every pixel when
        // the rows are alike, read one row of bits by a lane permute; mixed alphas
        // gather their words.
        const std::uint32_t first = t.sameForEveryAlpha ? 0 : hn::GetLane(alpha);
        const bool oneAlpha = t.sameForEveryAlpha || hn::AllTrue(d, hn::Eq(alpha, hn::Set(d, first)));
        auto result = alpha;
        auto channel = [&](auto c) {
            const auto low = hn::ShiftRight<BrightnessTables::kShift>(hn::Mul(c, multiplier));
            const auto word = oneAlpha ? rowWord(d, t.bits.data() + first * 8, c)
                                       : hn::BitCast(d, hn::GatherIndex(di, bits, hn::BitCast(di, hn::Add(hn::ShiftLeft<3>(alpha), hn::ShiftRight<5>(c)))));
            const auto up = hn::And(hn::Shr(word, hn::And(c, bitMask)), one);
            return hn::Min(hn::Add(low, up), alpha);
        };
        result = hn::Or(result, hn::ShiftLeft<8>(channel(hn::And(hn::ShiftRight<8>(w), byteMask))));
        result = hn::Or(result, hn::ShiftLeft<16>(channel(hn::And(hn::ShiftRight<16>(w), byteMask))));
        result = hn::Or(result, hn::ShiftLeft<24>(channel(hn::ShiftRight<24>(w))));
        hn::StoreU(result, d, to + i);
    }
    return i;
}

}  // namespace HWY_NAMESPACE
}  // namespace graphics_kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace graphics_kernels {
HWY_EXPORT(invertVectors);
HWY_EXPORT(brightnessVectors);
}  // namespace graphics_kernels

void invertColoursRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::invertVectors)(in, out, count);
    invertColoursRowScalar(in + done * 4, out + done * 4, count - done);
}

void brightnessRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count, const BrightnessTables& tables)
{
    const std::size_t done = HWY_DYNAMIC_DISPATCH(graphics_kernels::brightnessVectors)(in, out, count, tables);
    brightnessRowScalar(in + done * 4, out + done * 4, count - done, tables);
}
#endif
