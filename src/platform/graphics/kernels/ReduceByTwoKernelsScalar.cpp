#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

void reduceVerticalSumsScalar(const std::uint8_t* r0, const std::uint8_t* r1, const std::uint8_t* r2,
                              const std::uint8_t* r3, std::size_t begin, std::size_t end, std::uint16_t* out)
{
    for (std::size_t k = begin; k < end; ++k) out[k] = static_cast<std::uint16_t>(r0[k] + 3 * (r1[k] + r2[k]) + r3[k]);
}

void reduceInnerSumsScalar(const std::uint16_t* sums, std::size_t begin, std::size_t end, std::uint8_t* out)
{
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint16_t* s = sums + i * 8;
        for (std::size_t c = 0; c < 4; ++c)
            out[i * 4 + c] = static_cast<std::uint8_t>((s[c] + 3 * (s[4 + c] + s[8 + c]) + s[12 + c] + 32) >> 6);
    }
}
