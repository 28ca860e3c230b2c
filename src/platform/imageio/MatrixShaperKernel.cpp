#include "platform/imageio/MatrixShaperKernel_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// The byte-permute path below needs AVX-512 VBMI, which Highway leaves out unless asked.
#ifndef HWY_WANT_AVX3_DL
#define HWY_WANT_AVX3_DL
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/imageio/MatrixShaperKernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace imageio {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_AVX3_DL
// Pixels 16 × Q to 16 × Q + 15 of 64: their 16-bit linear values from the low and
// high bytes, in [0, 1].
template <int Q>
__m512 linearQuarter(__m512i low, __m512i high)
{
    const __m512i lo = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(low, Q));
    const __m512i hi = _mm512_cvtepu8_epi32(_mm512_extracti32x4_epi32(high, Q));
    return _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_or_si512(lo, _mm512_slli_epi32(hi, 8))), _mm512_set1_ps(1.0f / 65535));
}
#endif

// Whole vectors of pixels; returns how many were done.
std::size_t applyVectors(const MatrixShaperTables& t, bool alphaFirst, const std::uint8_t* in, std::uint8_t* out,
                         std::size_t count)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToUnsigned<decltype(df)> du;
    const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f);
    const auto byteMask = hn::Set(du, 0xFF);
    const int shift = alphaFirst ? 8 : 0;
    const auto alphaMask = hn::Set(du, alphaFirst ? 0xFFu : 0xFF000000u);
    // Matrix, sRGB's curve and alpha for one vector of pixels whose linear colours are known.
    auto finish = [&](std::size_t at, decltype(hn::Zero(df)) r, decltype(hn::Zero(df)) g, decltype(hn::Zero(df)) b) {
        const auto source = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in + at * 4));
        auto encode = [&](int row) {
            const auto m0 = hn::Set(df, t.matrix[row * 3]), m1 = hn::Set(df, t.matrix[row * 3 + 1]),
                       m2 = hn::Set(df, t.matrix[row * 3 + 2]);
            const auto linear = hn::Min(hn::Max(hn::MulAdd(m0, r, hn::MulAdd(m1, g, hn::Mul(m2, b))), zero), one);
            // Estrin's scheme: the three channels' chains stay short enough to overlap.
            const auto x = hn::Sqrt(linear), x2 = hn::Mul(x, x), x4 = hn::Mul(x2, x2);
            const auto c = [&](int k) { return hn::Set(df, kEncodeCurve[k]); };
            const auto low = hn::MulAdd(c(1), x, c(0)), middle = hn::MulAdd(c(3), x, c(2));
            const auto high = hn::MulAdd(c(6), x2, hn::MulAdd(c(5), x, c(4)));
            const auto curve = hn::MulAdd(x4, high, hn::MulAdd(x2, middle, low));
            const auto toe = hn::Mul(linear, hn::Set(df, kEncodeToeSlope));
            const auto encoded = hn::IfThenElse(hn::Le(linear, hn::Set(df, kEncodeToeEnd)), toe, curve);
            // Adding 1.5 · 2²³ leaves the nearest whole number (ties to even) in the low
            // mantissa bits; every value lies in [0, 255.2].
            return hn::And(hn::BitCast(du, hn::Add(encoded, hn::Set(df, 12582912.0f))), byteMask);
        };
        const auto rgb = hn::Or(encode(0), hn::Or(hn::ShiftLeft<8>(encode(1)), hn::ShiftLeft<16>(encode(2))));
        const auto result = hn::Or(hn::ShiftLeftSame(rgb, shift), hn::And(source, alphaMask));
        hn::StoreU(result, du, reinterpret_cast<std::uint32_t*>(out + at * 4));
    };
    std::size_t done = 0;
    const int colourByte = alphaFirst ? 1 : 0;
#if HWY_TARGET == HWY_AVX3_DL
    // 64 pixels at a time: each channel's bytes gathered into one register by byte
    // permutes, its 16-bit linear value looked up the same way (a 256-entry byte table
    // is four registers), instead of a memory gather per pixel.
    __m512i select[3];
    for (int c = 0; c < 3; ++c) {
        alignas(64) std::uint8_t bytes[64];
        for (int j = 0; j < 64; ++j) bytes[j] = static_cast<std::uint8_t>(4 * (j % 32) + colourByte + c);
        select[c] = _mm512_load_si512(bytes);
    }
    for (; done + 64 <= count; done += 64) {
        const std::uint8_t* block = in + done * 4;
        const __m512i p0 = _mm512_loadu_si512(block), p1 = _mm512_loadu_si512(block + 64),
                      p2 = _mm512_loadu_si512(block + 128), p3 = _mm512_loadu_si512(block + 192);
        __m512i low[3], high[3];
        for (int c = 0; c < 3; ++c) {
            const __m512i index = _mm512_mask_blend_epi8(0xFFFFFFFF00000000ULL, _mm512_permutex2var_epi8(p0, select[c], p1),
                                                         _mm512_permutex2var_epi8(p2, select[c], p3));
            const __mmask64 upper = _mm512_movepi8_mask(index);
            auto lookUp = [&](const std::uint8_t* table) {
                const __m512i t0 = _mm512_loadu_si512(table), t1 = _mm512_loadu_si512(table + 64),
                              t2 = _mm512_loadu_si512(table + 128), t3 = _mm512_loadu_si512(table + 192);
                return _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t0, index, t1),
                                              _mm512_permutex2var_epi8(t2, index, t3));
            };
            low[c] = lookUp(t.linearLow[c]);
            high[c] = lookUp(t.linearHigh[c]);
        }
        using V = decltype(hn::Zero(df));
        finish(done, V{linearQuarter<0>(low[0], high[0])}, V{linearQuarter<0>(low[1], high[1])},
               V{linearQuarter<0>(low[2], high[2])});
        finish(done + 16, V{linearQuarter<1>(low[0], high[0])}, V{linearQuarter<1>(low[1], high[1])},
               V{linearQuarter<1>(low[2], high[2])});
        finish(done + 32, V{linearQuarter<2>(low[0], high[0])}, V{linearQuarter<2>(low[1], high[1])},
               V{linearQuarter<2>(low[2], high[2])});
        finish(done + 48, V{linearQuarter<3>(low[0], high[0])}, V{linearQuarter<3>(low[1], high[1])},
               V{linearQuarter<3>(low[2], high[2])});
    }
#endif
    // Elsewhere the curve tables are read by plain loads: on CPUs whose vector gathers
    // are slow (several AMD generations) three gathers a vector took twice as long.
    constexpr std::size_t kLanes = hn::MaxLanes(decltype(df)());
    static_assert(kLanes <= HWY_MAX_BYTES / sizeof(float));
    for (; done + kLanes <= count; done += kLanes) {
        alignas(64) float linear[3][kLanes];
        for (std::size_t k = 0; k < kLanes; ++k) {
            const std::uint8_t* p = in + (done + k) * 4 + colourByte;
            linear[0][k] = t.linear[0][p[0]], linear[1][k] = t.linear[1][p[1]], linear[2][k] = t.linear[2][p[2]];
        }
        finish(done, hn::Load(df, linear[0]), hn::Load(df, linear[1]), hn::Load(df, linear[2]));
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
            q[first + row] = static_cast<std::uint8_t>(std::lrint(encodeSRGB(linear)));
        }
    }
}

}  // namespace imageio
#endif
