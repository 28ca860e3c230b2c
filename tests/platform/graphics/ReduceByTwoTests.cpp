// The exact 2:1 reduction against the general resampler it stands in for, to the bit:
// even and odd sizes, the smallest pictures it takes, offsets and regions that cut
// into the picture (so that only some edge columns mirror), rows wider than the
// columns it sums at a time, in strips of any height.

#include "platform/graphics/raster/Resample_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
struct HalfCase {
    std::int64_t width, height, offsetX, offsetY;
    IntRect region;  // device pixels, inside the reduced picture's box
};

constexpr HalfCase kHalfCases[] = {
    {256, 256, 0, 0, {0, 0, 128, 128}},   // the Trash job's own
    {4, 4, 0, 0, {0, 0, 2, 2}},           // the smallest: every column mirrors
    {5, 7, 0, 0, {0, 0, 3, 4}},           // odd: the last column and row half covered
    {6, 5, 0, 0, {0, 0, 3, 3}},           // one inner column
    {97, 64, 3, -2, {3, -2, 52, 30}},     // offset
    {200, 90, -7, 4, {10, 20, 60, 49}},   // a region inside: no edge column at all
    {130, 41, 0, 0, {0, 5, 40, 21}},      // the left edge only
    {131, 41, 0, 0, {30, 0, 66, 21}},     // the right edge only
    {601, 9, 0, 0, {0, 0, 301, 5}},       // wider than a tile of columns: the last
    {1100, 6, 5, 1, {40, 1, 540, 4}},     // tile's edge mirrors, or none at all
};

std::vector<std::uint8_t> randomPixels(std::int64_t count, unsigned seed)
{
    std::mt19937 random{seed};
    std::vector<std::uint8_t> p(std::size_t(count) * 4);
    for (auto& b : p) b = static_cast<std::uint8_t>(random());
    for (std::size_t i = 0; i < p.size() && i < 64; ++i) p[i] = 255;  // sums at their largest
    return p;
}
}  // namespace

TEST(ReduceByTwoTest, GivesTheGeneralResamplersBytes)
{
    for (const HalfCase& c : kHalfCases) {
        SCOPED_TRACE(testing::Message() << c.width << "×" << c.height << " at " << c.offsetX << ", " << c.offsetY);
        const auto source = randomPixels(c.width * c.height, unsigned(c.width * 31 + c.height));
        const AxisMapping x{0.5, double(c.offsetX), c.width}, y{0.5, double(c.offsetY), c.height};
        const IntRect& r = c.region;
        const auto rowBytes = std::size_t(r.width()) * 4;
        std::vector<std::uint8_t> general(rowBytes * std::size_t(r.height()));
        resampleColumnsFirst(source.data(), c.width, axisTaps(x, r.x0, r.x1), axisTaps(y, r.y0, r.y1), {general.data(), rowBytes, r.height()},
                             [](std::int64_t, std::int64_t) {});
        for (const std::int64_t stripRows : {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, r.height()}) {
            // Rows further apart than their bytes, as in a bitmap wider than the region.
            const std::size_t stride = rowBytes + 12;
            std::vector<std::uint8_t> strip(stride * std::size_t(stripRows)), fast(general.size());
            const bool taken = reduceByTwo(source.data(), x, y, r, {strip.data(), stride, stripRows},
                                           [&](std::int64_t first, std::int64_t rows) {
                                               for (std::int64_t j = 0; j < rows; ++j)
                                                   std::copy_n(strip.begin() + std::ptrdiff_t(stride * std::size_t(j)),
                                                               rowBytes,
                                                               fast.begin() + std::ptrdiff_t(rowBytes * std::size_t(first + j)));
                                           });
            ASSERT_TRUE(taken);
            EXPECT_EQ(fast, general) << "strips of " << stripRows;
        }
    }
}

TEST(ReduceByTwoTest, LeavesOtherMappingsToTheGeneralResampler)
{
    const auto source = randomPixels(64, 1);
    std::vector<std::uint8_t> out(64 * 4, 7);
    const auto untouched = out;
    for (const auto& [x, y] : {std::pair{AxisMapping{0.5, 0.5, 8}, AxisMapping{0.5, 0, 8}},  // half-pixel offset
                               std::pair{AxisMapping{0.5, 0, 8}, AxisMapping{0.25, 0, 8}},   // not a half
                               std::pair{AxisMapping{0.5, 0, 3}, AxisMapping{0.5, 0, 8}}}) {  // too narrow to mirror
        EXPECT_FALSE(reduceByTwo(source.data(), x, y, {0, 0, 2, 2}, {out.data(), 8, 2}, [](std::int64_t, std::int64_t) {}));
        EXPECT_EQ(out, untouched);
    }
}
