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

#if HWY_TARGET != HWY_SCALAR
// The 16-byte table rows `rows` side by side, one in each 128-bit block of a vector.
template <class D>
hn::VFromD<D> rowPerBlock(D d, const float* const* rows)
{
    if constexpr (hn::MaxLanes(d) == 4) {
        return hn::Load(d, rows[0]);
    } else {
        const hn::Half<D> half;
        return hn::Combine(d, rowPerBlock(half, rows + hn::MaxLanes(half) / 4), rowPerBlock(half, rows));
    }
}
#endif

// Whole vectors of pixels; returns how many were done.
std::size_t applyVectors(const MatrixShaperTables& t, bool alphaFirst, const std::uint8_t* in, std::uint8_t* out,
                         std::size_t count)
{
#if HWY_TARGET == HWY_SCALAR
    (void)t, (void)alphaFirst, (void)in, (void)out, (void)count;
    return 0;  // one lane: the scalar loop does it all
#else
    const hn::ScalableTag<float> df;
    using V = hn::VFromD<decltype(df)>;
    constexpr std::size_t kLanes = hn::MaxLanes(df);
    const hn::RebindToUnsigned<decltype(df)> du;
    const auto byteMask = hn::Set(du, 0xFF);
    const int shift = alphaFirst ? 8 : 0;
    const auto alphaMask = hn::Set(du, alphaFirst ? 0xFFu : 0xFF000000u);
    const auto zero = hn::Zero(df), one = hn::Set(df, 1.0f);
    // sRGB's curve and alpha for one vector of pixels whose linear sRGB values are known.
    auto finish = [&](std::size_t at, V r, V g, V b) {
        const auto source = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in + at * 4));
        auto encode = [&](V value) {
            // As encodeSRGB, lane by lane; Estrin's scheme keeps the three channels'
            // chains short enough to overlap.
            const auto linear = hn::Min(hn::Max(value, zero), one);
            const auto x = hn::Sqrt(linear), x2 = hn::Mul(x, x), x4 = hn::Mul(x2, x2);
            const auto c = [&](int k) { return hn::Set(df, kEncodeCurve[k]); };
            const auto low = hn::Add(hn::Mul(c(1), x), c(0)), middle = hn::Add(hn::Mul(c(3), x), c(2));
            const auto high = hn::Add(hn::Mul(c(6), x2), hn::Add(hn::Mul(c(5), x), c(4)));
            const auto curve = hn::Add(hn::Mul(x4, high), hn::Add(hn::Mul(x2, middle), low));
            const auto toe = hn::Mul(linear, hn::Set(df, kEncodeToeSlope));
            const auto encoded = hn::IfThenElse(hn::Le(linear, hn::Set(df, kEncodeToeEnd)), toe, curve);
            // Adding 1.5 · 2²³ leaves the nearest whole number (ties to even) in the low
            // mantissa bits; every value lies in [0, 255.2].
            return hn::And(hn::BitCast(du, hn::Add(encoded, hn::Set(df, 12582912.0f))), byteMask);
        };
        const auto rgb = hn::Or(encode(r), hn::Or(hn::ShiftLeft<8>(encode(g)), hn::ShiftLeft<16>(encode(b))));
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
    // The matrix product in the tables' order: the terms' sum from red to blue.
    auto product = [&](int row, V r, V g, V b) {
        const auto m = [&](int column) { return hn::Set(df, t.matrix[row * 3 + column]); };
        return hn::Add(hn::Add(hn::Mul(m(0), r), hn::Mul(m(1), g)), hn::Mul(m(2), b));
    };
    auto finishQuarter = [&](std::size_t at, V r, V g, V b) {
        finish(at, product(0, r, g, b), product(1, r, g, b), product(2, r, g, b));
    };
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
        finishQuarter(done, V{linearQuarter<0>(low[0], high[0])}, V{linearQuarter<0>(low[1], high[1])},
                      V{linearQuarter<0>(low[2], high[2])});
        finishQuarter(done + 16, V{linearQuarter<1>(low[0], high[0])}, V{linearQuarter<1>(low[1], high[1])},
                      V{linearQuarter<1>(low[2], high[2])});
        finishQuarter(done + 32, V{linearQuarter<2>(low[0], high[0])}, V{linearQuarter<2>(low[1], high[1])},
                      V{linearQuarter<2>(low[2], high[2])});
        finishQuarter(done + 48, V{linearQuarter<3>(low[0], high[0])}, V{linearQuarter<3>(low[1], high[1])},
                      V{linearQuarter<3>(low[2], high[2])});
    }
#endif
    // Elsewhere each pixel's three table rows are read by plain 16-byte loads (vector
    // gathers are slow on several AMD generations) and summed: vector j holds, in its
    // block k, pixel 4k + j's three channels and a zero. A 4 × 4 transpose of every
    // block then leaves each channel in a vector of its own, in pixel order. Look-ups
    // and curve run as two loops over a short run of pixels: either loop alone is short
    // enough for the CPU to overlap its iterations.
    if constexpr (kLanes >= 4 && kLanes <= 16) {
        constexpr std::size_t kBlocks = kLanes / 4, kRun = 256;
        const hn::Repartition<std::uint64_t, decltype(df)> d64;
        alignas(64) float linear[3][kRun];
        while (done + kLanes <= count) {
            const std::size_t run = std::min(kRun, (count - done) / kLanes * kLanes);
            for (std::size_t at = 0; at < run; at += kLanes) {
                V sum[4];
                for (std::size_t j = 0; j < 4; ++j) {
                    const float* rows[3][kBlocks];
                    for (std::size_t k = 0; k < kBlocks; ++k) {
                        const std::uint8_t* p = in + (done + at + 4 * k + j) * 4 + colourByte;
                        rows[0][k] = t.terms[0][p[0]], rows[1][k] = t.terms[1][p[1]], rows[2][k] = t.terms[2][p[2]];
                    }
                    sum[j] = hn::Add(hn::Add(rowPerBlock(df, rows[0]), rowPerBlock(df, rows[1])), rowPerBlock(df, rows[2]));
                }
                const auto rg01 = hn::BitCast(d64, hn::InterleaveLower(sum[0], sum[1]));     // r0 r1 g0 g1
                const auto rg23 = hn::BitCast(d64, hn::InterleaveLower(sum[2], sum[3]));     // r2 r3 g2 g3
                const auto b01 = hn::BitCast(d64, hn::InterleaveUpper(df, sum[0], sum[1]));  // b0 b1 0 0
                const auto b23 = hn::BitCast(d64, hn::InterleaveUpper(df, sum[2], sum[3]));  // b2 b3 0 0
                hn::Store(hn::BitCast(df, hn::InterleaveLower(rg01, rg23)), df, linear[0] + at);
                hn::Store(hn::BitCast(df, hn::InterleaveUpper(d64, rg01, rg23)), df, linear[1] + at);
                hn::Store(hn::BitCast(df, hn::InterleaveLower(b01, b23)), df, linear[2] + at);
            }
            for (std::size_t at = 0; at < run; at += kLanes)
                finish(done + at, hn::Load(df, linear[0] + at), hn::Load(df, linear[1] + at), hn::Load(df, linear[2] + at));
            done += run;
        }
    }
    return done;
#endif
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
        const float* r = t.terms[0][p[first]];
        const float* g = t.terms[1][p[first + 1]];
        const float* b = t.terms[2][p[first + 2]];
        std::uint8_t* q = out + i * 4;
        if (q != p) q[alphaFirst ? 0 : 3] = p[alphaFirst ? 0 : 3];
        for (int row = 0; row < 3; ++row) {
            q[first + row] = encodeSRGBByte(r[row] + g[row] + b[row]);
        }
    }
}

float encodeSRGB(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    if (linear <= kEncodeToeEnd) return linear * kEncodeToeSlope;
    // In the vector loop's order, so that both give the same bytes.
    const float* c = kEncodeCurve;
    const float x = std::sqrt(linear), x2 = x * x, x4 = x2 * x2;
    const float low = c[1] * x + c[0], middle = c[3] * x + c[2], high = c[6] * x2 + (c[5] * x + c[4]);
    return x4 * high + (x2 * middle + low);
}

std::uint8_t encodeSRGBByte(float linear)
{
    return static_cast<std::uint8_t>(std::lrint(encodeSRGB(linear)));
}

void makeMatrixShaperTables(const std::uint16_t (&fixed)[3][256], const float (&matrix)[9], MatrixShaperTables* t)
{
    std::copy(std::begin(matrix), std::end(matrix), t->matrix);
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            t->linearLow[c][v] = static_cast<std::uint8_t>(fixed[c][v] & 0xFF);
            t->linearHigh[c][v] = static_cast<std::uint8_t>(fixed[c][v] >> 8);
            // As the byte-permute path converts it.
            const float linear = static_cast<float>(fixed[c][v]) * (1.0f / 65535);
            for (int row = 0; row < 3; ++row) t->terms[c][v][row] = matrix[row * 3 + c] * linear;
            t->terms[c][v][3] = 0;
        }
}

}  // namespace imageio
#endif
