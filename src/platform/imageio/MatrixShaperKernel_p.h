#pragma once
// The inner loop of converting an RGB matrix/shaper profile's pixels to sRGB: three
// curve tables to linear light, one 3 × 3 matrix, sRGB's curve back to 8 bits. lcms2
// reads the profile and supplies the curves and the matrix; this loop only applies
// them, with the widest vectors of the CPU it runs on (Highway's dispatch).

#include <cstddef>
#include <cstdint>

namespace imageio {

// What the loop reads, made by makeMatrixShaperTables. Every path computes the same
// floats from them: channel c's byte v gives linear light fixed[c][v] / 65535, each
// output channel is (r-term + g-term) + b-term, each term that value times its
// matrix entry.
struct MatrixShaperTables {
    // terms[c][v]: the three output channels' terms of input channel c at byte v, and
    // a zero; one 16-byte load gives a pixel's column of the matrix product.
    alignas(16) float terms[3][256][4];
    std::uint8_t linearLow[3][256];   // the 16-bit linear values' low and high bytes,
    std::uint8_t linearHigh[3][256];  // for byte-permute look-ups where the CPU has them
    float matrix[9];                  // row-major, linear source -> linear sRGB
};

// `fixed`: each channel's linear light × 65535 for its 256 byte values.
void makeMatrixShaperTables(const std::uint16_t (&fixed)[3][256], const float (&matrix)[9], MatrixShaperTables* tables);

// sRGB's curve from linear light, clamped to [0, 1], to [0, 255]: its straight toe,
// then 1.055 · l^(1/2.4) − 0.055 as a polynomial in √l (a Chebyshev fit of degree 6,
// within 0.125 of a level everywhere), which a vector unit computes faster than it
// looks up a table. Products and sums are rounded one by one, with no fused
// multiply-add (which not every CPU has), so that every CPU gives the same bytes.
inline constexpr float kEncodeToeEnd = 0.0031308f;
inline constexpr float kEncodeToeSlope = 12.92f * 255;
inline constexpr float kEncodeCurve[7] = {-10.354042f, 392.89376f,  -421.824061f, 792.663897f,
                                          -952.92963f, 620.589538f, -166.080247f};
float encodeSRGB(float linear);

// The byte the loop writes for linear light `linear`: encodeSRGB rounded to the
// nearest whole number, ties to even.
std::uint8_t encodeSRGBByte(float linear);

// `count` pixels of four bytes, colour bytes at 0, 1, 2 (alpha at 3) or, with
// `alphaFirst`, at 1, 2, 3 (alpha at 0); alpha is kept. `in` may equal `out`.
void applyMatrixShaper(const MatrixShaperTables& tables, bool alphaFirst, const std::uint8_t* in,
                       std::uint8_t* out, std::size_t count);

}  // namespace imageio
