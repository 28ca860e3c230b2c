#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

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
    for (std::size_t k = begin; k < end; ++k)
        out[k] = static_cast<std::uint8_t>((s0[k] + 3 * (s1[k] + s2[k]) + s3[k] + 32) >> 6);
}
