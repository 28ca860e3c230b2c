/*
 * Plain loops over outputs begin to end, end excluded, so they can make a whole row or just what a
 * vector pass left; the four-row form runs the other two a pixel at a time.
 */
#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

#include <algorithm>

void reduceRowSumsScalar(const std::uint8_t* pixels, std::size_t begin, std::size_t end, std::uint16_t* out)
{
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint8_t* p = pixels + i * 8;
        for (std::size_t c = 0; c < 4; ++c)
            out[i * 4 + c] = static_cast<std::uint16_t>(p[c] + 3 * (p[4 + c] + p[8 + c]) + p[12 + c]);
    }
}

void reduceColumnSumsScalar(const std::uint16_t* s0, const std::uint16_t* s1, const std::uint16_t* s2,
                            const std::uint16_t* s3, std::size_t begin, std::size_t end, std::uint8_t* out)
{
    // The weights of both axes multiply to 64 in total: four sums of 2040 give (16320 + 32) >> 6 =
    // 255, so no clamp is needed.
    for (std::size_t k = begin; k < end; ++k)
        out[k] = static_cast<std::uint8_t>((s0[k] + 3 * (s1[k] + s2[k]) + s3[k] + 32) >> 6);
}

void reduceFourRowsScalar(const std::uint8_t* a, std::size_t stride, std::uint16_t* s0, std::uint16_t* s1,
                          std::size_t begin, std::size_t end, std::uint8_t* out0, std::uint8_t* out1)
{
    for (std::size_t i = begin; i < end; ++i) {
        std::uint16_t sums[4][4];
        for (std::size_t r = 0; r < 4; ++r) reduceRowSumsScalar(a + r * stride + i * 8, 0, 1, sums[r]);
        const std::size_t k = i * 4;
        // Needs the previous pair's s0 and s1, so it comes before the copies that replace them.
        reduceColumnSumsScalar(s0 + k, s1 + k, sums[0], sums[1], 0, 4, out0 + k);
        reduceColumnSumsScalar(sums[0], sums[1], sums[2], sums[3], 0, 4, out1 + k);
        std::copy_n(sums[2], 4, s0 + k);
        std::copy_n(sums[3], 4, s1 + k);
    }
}
