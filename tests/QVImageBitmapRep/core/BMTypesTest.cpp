/*
 * Tests the conversion of floating-point sizes and points to integer ones, the comparison of two
 * sizes, and the passing of pixel components into a colour. The rounding test runs once per table
 * row and puts the same pair through both conversions, so they are held to identical results.
 */
#include "QVImageBitmapRep/BMTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundingCase {
    double x, y;
    std::int64_t expectedX, expectedY;
};

// GoogleTest finds this by argument type and prints the inputs of a failing row with it.
void PrintTo(const RoundingCase& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class BMPointRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(BMPointRoundingTest, SizesAndPointsRoundHalvesAwayFromZero)
{
    const RoundingCase c = GetParam();
    const BMPoint fromSize = BMPointFromSize(CGSizeMake(c.x, c.y));
    const BMPoint fromPoint = BMPointFromPoint(CGPointMake(c.x, c.y));
    EXPECT_EQ(fromSize.x, c.expectedX);
    EXPECT_EQ(fromSize.y, c.expectedY);
    EXPECT_EQ(fromPoint.x, c.expectedX);
    EXPECT_EQ(fromPoint.y, c.expectedY);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Doubles of this magnitude lie 1024 apart, so this is 2^63 - 1024; 2^63 itself would overflow the
// integer.
constexpr std::int64_t kTop = 9223372036854774784;  // the largest double below 2^63

// Halves move away from zero (2.5 to 3, -2.5 to -3), NaN becomes 0 without disturbing the other
// coordinate, and values out of range stop at kTop or -kTop.
INSTANTIATE_TEST_SUITE_P(Cases, BMPointRoundingTest,
                         ::testing::Values(RoundingCase{2.5, -2.5, 3, -3}, RoundingCase{0.49, 1.5, 0, 2},
                                           RoundingCase{-0.4, 0.5, 0, 1}, RoundingCase{255.5, 256.49, 256, 256},
                                           RoundingCase{kNaN, 7, 0, 7}, RoundingCase{kInf, -kInf, kTop, -kTop},
                                           RoundingCase{1e300, -1e300, kTop, -kTop}));

TEST(BMPointTest, EqualsComparesBothSides)
{
    EXPECT_TRUE(BMPointEquals(BMPointMake(256, 256), BMPointMake(256, 256)));
    // Each unequal pair differs on one side only, so a comparison that ignored either side would
    // fail.
    EXPECT_FALSE(BMPointEquals(BMPointMake(256, 256), BMPointMake(256, 128)));
    EXPECT_FALSE(BMPointEquals(BMPointMake(128, 256), BMPointMake(256, 256)));
}

TEST(BMPixelTest, ComponentsKeepTheirOrderAndValues)
{
    // Four different values, so that any two swapped components show up.
    const BMPixel pixel = BMPixelMake(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(pixel.red, 0.1);
    EXPECT_EQ(pixel.green, 0.2);
    EXPECT_EQ(pixel.blue, 0.3);
    EXPECT_EQ(pixel.alpha, 0.4);
    // 0, 0.5 and 1 are exact in binary, which permits comparison without a tolerance.
    const auto colour = NSColorFromBMPixel(BMPixelMake(1, 0, 0, 0.5));
    // ASSERT ends the test on null, before the lines below dereference the colour.
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->redComponent(), 1);
    EXPECT_EQ(colour->greenComponent(), 0);
    EXPECT_EQ(colour->blueComponent(), 0);
    EXPECT_EQ(colour->alphaComponent(), 0.5);
}

}  // namespace
