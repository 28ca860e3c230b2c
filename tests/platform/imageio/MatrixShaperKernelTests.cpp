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
    std::uint16_t fixed[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            const double e = v / 255.0;
            fixed[c][v] = std::uint16_t(std::lround(65535 * (e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4))));
        }
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    MatrixShaperTables t;
    imageio::makeMatrixShaperTables(fixed, identity, &t);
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

TEST(MatrixShaperKernelTest, EveryTargetGivesTheScalarLoopsBytes)
{
    // Display P3's primaries to sRGB's, on gamma-1.8 curves: values across the whole
    // range, clipped ones among them.
    std::uint16_t fixed[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) fixed[c][v] = std::uint16_t(std::lround(65535 * std::pow(v / 255.0, 1.8 + 0.1 * c)));
    const float p3ToSRGB[9] = {1.2249f, -0.2247f, 0, -0.0420f, 1.0419f, 0, -0.0197f, -0.0786f, 1.0979f};
    MatrixShaperTables t;
    imageio::makeMatrixShaperTables(fixed, p3ToSRGB, &t);
    std::vector<std::uint8_t> in(4 * 4099);
    std::uint32_t state = 12345;
    for (auto& byte : in) byte = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    for (const bool alphaFirst : {false, true}) {
        // One pixel at a time goes through the scalar loop alone.
        std::vector<std::uint8_t> expected(in.size());
        for (std::size_t i = 0; i < in.size(); i += 4)
            imageio::applyMatrixShaper(t, alphaFirst, in.data() + i, expected.data() + i, 1);
        forEachKernelTarget([&] {
            std::vector<std::uint8_t> out(in.size());
            imageio::applyMatrixShaper(t, alphaFirst, in.data(), out.data(), in.size() / 4);
            EXPECT_EQ(out, expected) << (alphaFirst ? "alpha first" : "alpha last");
        });
    }
}
