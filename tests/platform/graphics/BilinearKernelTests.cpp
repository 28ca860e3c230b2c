// The bilinear row kernel on every vector target against its scalar reference, to the
// bit, along the rows that drawing through affine maps makes: turns by any angle and
// by quarter turns, scales, positions around and far outside the picture, and
// pictures down to a single pixel.

#include "platform/graphics/raster/BilinearSampler_p.h"
#include "platform/graphics/kernels/BilinearKernels_p.h"
#include "KernelTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes randomPicture(std::int64_t width, std::int64_t height, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes pixels(std::size_t(width * height) * 4);
    for (std::uint8_t& byte : pixels) byte = std::uint8_t(random());
    return pixels;
}

std::int64_t fixed(double v)
{
    return std::llround(v * 65536);
}

// A row through the picture: it starts at (x, y) in picture pixels, turned by `degrees`
// and scaled by `scale` per output pixel.
struct RowCase {
    std::int64_t width, height;
    double x, y, degrees, scale;
    std::size_t count;
};

constexpr RowCase kRows[] = {
    {37, 29, 3.2, 1.7, 45, 1, 40},           // the rotation's slant, inside
    {37, 29, -20.3, 14.5, 45, 1, 80},        // entering from outside and leaving again
    {37, 29, 0, 0, 90, 1, 33},               // quarter turns: whole steps down a column
    {37, 29, 36, 28, 180, 1, 61},            // backwards from the last pixel
    {37, 29, 12, 28, 270, 1, 17},
    {37, 29, 0.5, 3.25, 0, 1, 37},           // along a row, exact halves
    {37, 29, -5.7, -3.1, 17.3, 0.37, 100},   // enlarged and turned
    {37, 29, 40.2, 31.9, -133, 2.6, 9},      // reduced, past the far corner
    {64, 64, 10.1, 60.2, 30, 1.01, 1000},    // long rows leave every remainder to the tail
    {1, 1, -3.4, -2.2, 45, 0.8, 23},         // one pixel repeats everywhere
    {2, 1, -1.5, 0.25, 10, 0.1, 47},         // a pair, sampled across its middle
    {1, 2, 0.4, -0.6, 95, 0.07, 31},
    {5, 3, -60000, 40000, 45, 1, 19},        // far outside the 32-bit lanes' reach
    {5, 3, 1, 1, 0, 30000, 12},              // steps too long for them
};

void expectSameRow(const RowCase& c, const Bytes& picture)
{
    const BilinearPicture view{picture.data(), c.width, c.height};
    const double turn = c.degrees * std::numbers::pi / 180;
    const std::int64_t u = fixed(c.x), v = fixed(c.y);
    const std::int64_t du = fixed(std::cos(turn) * c.scale), dv = fixed(std::sin(turn) * c.scale);
    Bytes vector(c.count * 4 + 4, 0xA5), scalar = vector;
    bilinearRow(view, u, v, du, dv, c.count, vector.data());
    bilinearRowScalar(view, u, v, du, dv, c.count, scalar.data());
    EXPECT_EQ(vector, scalar) << c.width << "×" << c.height << " from (" << c.x << ", " << c.y << ") at " << c.degrees
                              << "°, scale " << c.scale;
}
}  // namespace

TEST(BilinearKernelTest, RowsMatchTheReferenceOnEveryTarget)
{
    forEachKernelTarget([] {
        for (const RowCase& c : kRows) expectSameRow(c, randomPicture(c.width, c.height, unsigned(c.count)));
    });
}

TEST(BilinearKernelTest, RandomAffineRowsMatchTheReferenceOnEveryTarget)
{
    const Bytes picture = randomPicture(23, 41, 5);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(-30, 70), angle(-360, 360), scale(0.05, 4);
    std::vector<RowCase> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({23, 41, position(random), position(random), angle(random), scale(random), std::size_t(random() % 90)});
    forEachKernelTarget([&] {
        for (const RowCase& c : rows) expectSameRow(c, picture);
    });
}

// On pixel centres the weights are 0 and the row copies the picture's bytes.
TEST(BilinearKernelTest, PixelCentresCopyThePicture)
{
    const Bytes picture = randomPicture(19, 7, 3);
    forEachKernelTarget([&] {
        Bytes row(19 * 4);
        bilinearRow({picture.data(), 19, 7}, 0, fixed(4), fixed(1), 0, 19, row.data());
        EXPECT_EQ(row, Bytes(picture.begin() + 4 * 19 * 4, picture.begin() + 5 * 19 * 4));
    });
}

// The sampler started part-way along a row, as it is for the covered part of a turned
// picture, gives the bytes it gives when it samples the whole row, and leaves the rest.
TEST(BilinearKernelTest, SamplingASpanOfEachRowGivesTheWholeRowsBytesThere)
{
    const Bytes picture = randomPicture(13, 9, 8);
    constexpr std::int64_t width = 150, rows = 20;
    const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4);
    const CGAffineTransform maps[] = {{c, -s, s, c, -40.3, 20.1}, {0, 1, -1, 0, 12, -3}, {0.13, 0.02, -0.05, 0.11, -2, -1}};
    std::mt19937 random(9);
    std::vector<ColumnSpan> spans(rows);
    for (ColumnSpan& span : spans) {
        span.begin = std::int64_t(random() % width);
        span.end = span.begin + std::int64_t(random() % std::uint32_t(width - span.begin + 1));
    }
    forEachKernelTarget([&] {
        for (const CGAffineTransform& m : maps) {
            Bytes whole(width * rows * 4), part(whole.size(), 0xA5);
            sampleBilinear(picture.data(), 13, 9, m, width, 5, rows, whole.data());
            sampleBilinear(picture.data(), 13, 9, m, width, 5, rows, part.data(), spans.data());
            for (std::int64_t y = 0; y < rows; ++y)
                for (std::int64_t x = 0; x < width; ++x) {
                    const bool inside = spans[std::size_t(y)].begin <= x && x < spans[std::size_t(y)].end;
                    for (std::size_t k = 0; k < 4; ++k) {
                        const std::size_t at = std::size_t(y * width + x) * 4 + k;
                        ASSERT_EQ(part[at], inside ? whole[at] : 0xA5) << "pixel " << x << ", row " << y;
                    }
                }
        }
    });
}
