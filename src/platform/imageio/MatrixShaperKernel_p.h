#pragma once
// The inner loop of converting an RGB matrix/shaper profile's pixels to sRGB: three
// curve tables to linear light, one 3 × 3 matrix, sRGB's curve as a table back to 8
// bits. lcms2 reads the profile and supplies every number; this loop only applies
// them, with the widest vectors of the CPU it runs on (Highway's dispatch).

#include <cstddef>
#include <cstdint>

namespace imageio {

struct MatrixShaperTables {
    static constexpr int kEncodedSteps = 4096;  // linear light [0, 1] in this many steps
    float linear[3][256];                        // per input channel
    std::uint8_t linearLow[3][256];              // the same × 65535, low and high bytes (byte-permute
    std::uint8_t linearHigh[3][256];             // look-ups where the CPU has them)
    float matrix[9];                             // row-major, linear source -> linear sRGB
    std::uint8_t encoded[kEncodedSteps + 4];     // step -> 8-bit sRGB; 3 bytes of slack for 32-bit reads
};

// `count` pixels of four bytes, colour bytes at 0, 1, 2 (alpha at 3) or, with
// `alphaFirst`, at 1, 2, 3 (alpha at 0); alpha is kept. `in` may equal `out`.
void applyMatrixShaper(const MatrixShaperTables& tables, bool alphaFirst, const std::uint8_t* in,
                       std::uint8_t* out, std::size_t count);

}  // namespace imageio
