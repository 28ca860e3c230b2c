#pragma once
// The inner loop of converting an RGB matrix/shaper profile's pixels to sRGB: three
// curve tables to linear light, one 3 × 3 matrix, sRGB's curve back to 8 bits. lcms2
// reads the profile and supplies the tables and the matrix; this loop only applies
// them, with the widest vectors of the CPU it runs on (Highway's dispatch).

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace imageio {

struct MatrixShaperTables {
    float linear[3][256];            // per input channel
    std::uint8_t linearLow[3][256];  // the same × 65535, low and high bytes (byte-permute
    std::uint8_t linearHigh[3][256]; // look-ups where the CPU has them)
    float matrix[9];                 // row-major, linear source -> linear sRGB
};

// sRGB's curve from linear light in [0, 1] to [0, 255]: its straight toe, then
// 1.055 · l^(1/2.4) − 0.055 as a polynomial in √l (a Chebyshev fit of degree 6, within
// 0.125 of a level everywhere), which a vector unit computes faster than it looks up a
// table with gathers.
inline constexpr float kEncodeToeEnd = 0.0031308f;
inline constexpr float kEncodeToeSlope = 12.92f * 255;
inline constexpr float kEncodeCurve[7] = {-10.354042f, 392.89376f,  -421.824061f, 792.663897f,
                                                          -952.92963f, 620.589538f, -166.080247f};

inline float encodeSRGB(float linear)
{
    if (linear <= kEncodeToeEnd) return linear * kEncodeToeSlope;
    // In the vector loop's order (Estrin's scheme), so that both give the same bytes.
    const float x = std::sqrt(linear), x2 = x * x, x4 = x2 * x2;
    const float low = std::fma(kEncodeCurve[1], x, kEncodeCurve[0]), middle = std::fma(kEncodeCurve[3], x, kEncodeCurve[2]);
    const float high = std::fma(kEncodeCurve[6], x2, std::fma(kEncodeCurve[5], x, kEncodeCurve[4]));
    return std::fma(x4, high, std::fma(x2, middle, low));
}

// `count` pixels of four bytes, colour bytes at 0, 1, 2 (alpha at 3) or, with
// `alphaFirst`, at 1, 2, 3 (alpha at 0); alpha is kept. `in` may equal `out`.
void applyMatrixShaper(const MatrixShaperTables& tables, bool alphaFirst, const std::uint8_t* in,
                       std::uint8_t* out, std::size_t count);

}  // namespace imageio
