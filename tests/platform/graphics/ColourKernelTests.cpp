// The colour kernels on every vector target against their scalar references, to the
// bit, over every byte value, odd lengths and mixed alphas.

#include "platform/graphics/kernels/ColourKernels_p.h"
#include "KernelTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {
// Runs of one alpha (as opaque pictures have) and stretches of random ones.
std::vector<std::uint8_t> mixedPixels(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const bool run = (i / 37) % 2 == 0;
        pixels[i * 4] = run ? std::uint8_t((i / 37) * 51) : std::uint8_t(random());
        for (int c = 1; c < 4; ++c) pixels[i * 4 + std::size_t(c)] = std::uint8_t(random());
    }
    return pixels;
}

// What the library's own arithmetic gives, in doubles, as setBrightness computes it.
std::vector<std::uint8_t> doubleResults(double factor)
{
    std::vector<std::uint8_t> results(256 * 256);
    for (int alpha = 1; alpha < 256; ++alpha)
        for (int c = 0; c < 256; ++c) {
            const double a = alpha / 255.0, colour = (c / 255.0) / a;
            results[std::size_t(alpha * 256 + c)] = std::uint8_t(std::round(std::fmin(colour * factor, 1.0) * 255 * a));
        }
    return results;
}

constexpr std::size_t kLengths[] = {0, 1, 3, 7, 16, 17, 61, 1000};
}  // namespace

TEST(ColourKernelTest, InvertMatchesTheReferenceOnEveryTarget)
{
    ASSERT_GE(kernelTargetCount(), 2u);
    forEachKernelTarget([] {
        for (const std::size_t n : kLengths) {
            // In place, and from one buffer into another.
            const std::vector<std::uint8_t> source = mixedPixels(n, unsigned(n));
            std::vector<std::uint8_t> vector = source, scalar = source, apart(source.size());
            invertColoursRow(vector.data(), vector.data(), n);
            invertColoursRowScalar(scalar.data(), scalar.data(), n);
            invertColoursRow(source.data(), apart.data(), n);
            EXPECT_EQ(vector, scalar) << n << " pixels";
            EXPECT_EQ(apart, scalar) << n << " pixels";
        }
    });
}

TEST(ColourKernelTest, BrightnessTablesReproduceTheDoubleResults)
{
    // Halves, tenths and factors with no short binary form: near halves the double
    // results round either way depending on alpha.
    for (const double factor : {0.0, 0.1, 0.37, 0.5, 1.0, 1.3, 1.5, 2.0, 0.123456789}) {
        const std::vector<std::uint8_t> results = doubleResults(factor);
        const std::optional<BrightnessTables> tables = brightnessTables(factor, results.data());
        ASSERT_TRUE(tables) << factor;
        std::vector<std::uint8_t> every(256 * 256 * 4);
        for (std::size_t alpha = 0; alpha < 256; ++alpha)
            for (std::size_t c = 0; c < 256; ++c) {
                std::uint8_t* p = &every[(alpha * 256 + c) * 4];
                p[0] = std::uint8_t(alpha), p[1] = p[2] = p[3] = std::uint8_t(c);
            }
        brightnessRowScalar(every.data(), every.data(), 256 * 256, *tables);
        for (std::size_t i = 0; i < 256 * 256; ++i) ASSERT_EQ(every[i * 4 + 1], results[i]) << factor << " at " << i;
    }
}

TEST(ColourKernelTest, BrightnessMatchesTheReferenceOnEveryTarget)
{
    // 0.5 meets halves whose rounding alpha decides, so its rows differ; 1.2 meets none.
    for (const auto& [factor, rowsAlike] : {std::pair{0.5, false}, std::pair{1.2, true}, std::pair{2.0, true}}) {
        const std::vector<std::uint8_t> results = doubleResults(factor);
        const BrightnessTables tables = brightnessTables(factor, results.data()).value();
        EXPECT_EQ(tables.sameForEveryAlpha, rowsAlike) << factor;
        forEachKernelTarget([&] {
            for (const std::size_t n : kLengths) {
                const std::vector<std::uint8_t> source = mixedPixels(n, unsigned(n) + 7);
                std::vector<std::uint8_t> vector = source, scalar = source, apart(source.size());
                brightnessRow(vector.data(), vector.data(), n, tables);
                brightnessRowScalar(scalar.data(), scalar.data(), n, tables);
                brightnessRow(source.data(), apart.data(), n, tables);
                EXPECT_EQ(vector, scalar) << factor << ", " << n << " pixels";
                EXPECT_EQ(apart, scalar) << factor << ", " << n << " pixels";
            }
        });
    }
}

TEST(ColourKernelTest, BrightnessTablesRefuseResultsOutsideTheirForm)
{
    std::vector<std::uint8_t> results = doubleResults(1.0);
    results[200 * 256 + 100] = 3;  // far below 100 · 1
    EXPECT_FALSE(brightnessTables(1.0, results.data()));
    EXPECT_FALSE(brightnessTables(2.5, doubleResults(1.0).data()));
}
