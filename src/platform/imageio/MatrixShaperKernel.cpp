#include "platform/imageio/MatrixShaperKernel_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/imageio/MatrixShaperKernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace imageio {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors of pixels; returns how many were done.
std::size_t applyVectors(const MatrixShaperTables& t, bool alphaFirst, const std::uint8_t* in, std::uint8_t* out,
                         std::size_t count)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    const std::size_t lanes = hn::Lanes(df);
    const auto byteMask = hn::Set(du, 0xFF);
    const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f);
    const auto steps = hn::Set(df, static_cast<float>(MatrixShaperTables::kEncodedSteps));
    const int shift = alphaFirst ? 8 : 0;
    const auto alphaMask = hn::Set(du, alphaFirst ? 0xFFu : 0xFF000000u);
    const auto* encoded = reinterpret_cast<const std::int32_t*>(t.encoded);
    auto channel = [&](auto pixels, int index) {
        return hn::BitCast(di, hn::And(hn::ShiftRightSame(pixels, 8 * index), byteMask));
    };
    std::size_t done = 0;
    for (; done + lanes <= count; done += lanes) {
        const auto source = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in + done * 4));
        const auto pixels = hn::ShiftRightSame(source, shift);
        const auto r = hn::GatherIndex(df, t.linear[0], channel(pixels, 0));
        const auto g = hn::GatherIndex(df, t.linear[1], channel(pixels, 1));
        const auto b = hn::GatherIndex(df, t.linear[2], channel(pixels, 2));
        auto encode = [&](int row) {
            const auto m0 = hn::Set(df, t.matrix[row * 3]), m1 = hn::Set(df, t.matrix[row * 3 + 1]),
                       m2 = hn::Set(df, t.matrix[row * 3 + 2]);
            const auto linear = hn::Min(hn::Max(hn::MulAdd(m0, r, hn::MulAdd(m1, g, hn::Mul(m2, b))), zero), one);
            // Byte offsets into the table of bytes; the three bytes after each are masked off.
            const auto step = hn::NearestInt(hn::Mul(linear, steps));
            return hn::And(hn::BitCast(du, hn::GatherOffset(di, encoded, step)), byteMask);
        };
        const auto rgb = hn::Or(encode(0), hn::Or(hn::ShiftLeft<8>(encode(1)), hn::ShiftLeft<16>(encode(2))));
        const auto result = hn::Or(hn::ShiftLeftSame(rgb, shift), hn::And(source, alphaMask));
        hn::StoreU(result, du, reinterpret_cast<std::uint32_t*>(out + done * 4));
    }
    return done;
}

}  // namespace HWY_NAMESPACE
}  // namespace imageio
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace imageio {

HWY_EXPORT(applyVectors);

void applyMatrixShaper(const MatrixShaperTables& t, bool alphaFirst, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t count)
{
    // The vectors read pixels as little-endian words.
    const std::size_t done =
        std::endian::native == std::endian::little ? HWY_DYNAMIC_DISPATCH(applyVectors)(t, alphaFirst, in, out, count) : 0;
    const int first = alphaFirst ? 1 : 0;
    for (std::size_t i = done; i < count; ++i) {
        const std::uint8_t* p = in + i * 4;
        const float r = t.linear[0][p[first]], g = t.linear[1][p[first + 1]], b = t.linear[2][p[first + 2]];
        std::uint8_t* q = out + i * 4;
        if (q != p) q[alphaFirst ? 0 : 3] = p[alphaFirst ? 0 : 3];
        for (int row = 0; row < 3; ++row) {
            const float linear = std::clamp(
                std::fma(t.matrix[row * 3], r, std::fma(t.matrix[row * 3 + 1], g, t.matrix[row * 3 + 2] * b)), 0.0f, 1.0f);
            q[first + row] = t.encoded[std::lrint(linear * MatrixShaperTables::kEncodedSteps)];
        }
    }
}

}  // namespace imageio
#endif
