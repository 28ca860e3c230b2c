// The matrix/shaper loop on every vector target: sRGB's own curves and the identity
// matrix must give every byte back, in both pixel orders and at lengths that leave a
// tail for the scalar loop.

#include "platform/imageio/MatrixShaperKernel_p.h"
#include "platform/graphics/KernelTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using imageio::MatrixShaperTables;

namespace {
MatrixShaperTables sRGBToItself()
{
    MatrixShaperTables t{};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const double e = v / 255.0;
            t.linear[c][v] = float(e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4));
            const auto fixed = static_cast<unsigned>(std::lround(t.linear[c][v] * 65535.0));
            t.linearLow[c][v] = std::uint8_t(fixed & 0xFF), t.linearHigh[c][v] = std::uint8_t(fixed >> 8);
        }
    for (int i = 0; i < 9; ++i) t.matrix[i] = i % 4 == 0 ? 1.0f : 0.0f;
    return t;
}
}  // namespace

TEST(MatrixShaperKernelTest, SRGBCurveIsWithinAnEighthOfALevel)
{
    for (int i = 0; i <= 100000; ++i) {
        const double l = i / 100000.0;
        const double exact = 255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
        ASSERT_NEAR(imageio::encodeSRGB(float(l)), exact, 0.13) << l;
    }
}

TEST(MatrixShaperKernelTest, SRGBToItselfGivesEveryByteBackOnEveryTarget)
{
    const MatrixShaperTables t = sRGBToItself();
    // Every byte in every channel, in a length that is no multiple of any vector's.
    std::vector<std::uint8_t> in(4 * 259);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = std::uint8_t((i * 7 + i / 4) % 256);
    forEachKernelTarget([&] {
        for (const bool alphaFirst : {false, true}) {
            std::vector<std::uint8_t> out(in.size());
            imageio::applyMatrixShaper(t, alphaFirst, in.data(), out.data(), in.size() / 4);
            EXPECT_EQ(out, in) << (alphaFirst ? "alpha first" : "alpha last");
        }
    });
}
