/*
 * Runs the colour operations of QVImageBitmapRep on small bitmaps and compares the stored bytes
 * with worked-out results: pixel writes and reads, inversion, brightness and quality. Tables of
 * cases feed most of the tests, and each case gets a fresh rep, so no state passes from one to the
 * next. Refused values go through failsWithAssertion, which is given the expected message, method
 * and file. To show that a call left the bitmap alone, a test takes the CGImage snapshot first and
 * then looks at needsUpdate or asks for the same snapshot again.
 */
#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace bitmaptest;

namespace {

// NaN compares false with both bounds, so a check that only looks for "below" or "above" would let
// it through; the refusal tables include it for that reason.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Expected origin of refusals raised by setPixel, setBrightness and setQuality; the bounds check
// behind getPixelAtPoint reports BitmapContextRep instead.
constexpr std::string_view kRepFile = "QVImageBitmapRep";

// Takes stored bytes rather than a colour, so a test can start from values that setPixel could not
// produce, such as {255, 255, 255, 0}.
std::shared_ptr<QVImageBitmapRep> repOfOnePixel(RGBA raw) { return makeRep(1, 1, [raw](auto, auto) { return raw; }); }

// The colour has components from 0 to 1, not multiplied by alpha; the raw bytes are red, green,
// blue, alpha with the colours premultiplied. Either side can be the input. The two directions
// need separate tables because rounding loses information: alpha 0.5 is stored as 128, which reads
// back as 128 / 255.
struct ConversionCase {
    BMPixel colour;
    RGBA raw;
};

std::ostream& operator<<(std::ostream& out, const ConversionCase& c)
{
    return out << "(" << c.colour.red << ", " << c.colour.green << ", " << c.colour.blue << ", " << c.colour.alpha
               << ") / " << describe(c.raw);
}

// Multiplied by 255 first and by alpha second, then rounded halves away from zero.
const ConversionCase kColourToRaw[] = {
    {{1, 0.5, 0, 0.5}, {128, 64, 0, 128}},
    {{1, 1, 1, 1}, {255, 255, 255, 255}},
    {{0.2, 0.4, 0.6, 1}, {51, 102, 153, 255}},
    {{0.5, 0.5, 0.5, 0}, {0, 0, 0, 0}},
    {{0, 0, 0, 0.002}, {0, 0, 0, 1}},  // 0.51 rounds to 1
    {{1, 1, 1, 0.001}, {0, 0, 0, 0}},  // 0.255 rounds to 0
};

class ColourToRawTest : public ::testing::TestWithParam<ConversionCase> {};

// For the first case, red gives 1 × 255 × 0.5 = 127.5, stored as 128, and green gives 0.5 × 255 ×
// 0.5 = 63.75, stored as 64.
TEST_P(ColourToRawTest, SetPixelStoresPremultipliedRoundedBytes)
{
    auto rep = makeRep(3, 2, [](auto, auto) { return kTransparent; });
    // The last column and row of a 3 × 2 bitmap: swapped coordinates would fall outside it.
    rep->setPixel(GetParam().colour, BMPoint{2, 1});
    EXPECT_EQ(rawPixel(*rep, 2, 1), GetParam().raw);
    EXPECT_TRUE(rep->needsUpdate());
}

INSTANTIATE_TEST_SUITE_P(Conversions, ColourToRawTest, ::testing::ValuesIn(kColourToRaw));

// Divided by 255 first and by alpha second; a transparent pixel reads as transparent
// black whatever its colour bytes.
const ConversionCase kRawToColour[] = {
    {{1, 0.5, 0, 128 / 255.0}, {128, 64, 0, 128}},
    {{10 / 255.0, 20 / 255.0, 30 / 255.0, 1}, {10, 20, 30, 255}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {255, 255, 255, 0}},
};

class RawToColourTest : public ::testing::TestWithParam<ConversionCase> {};

// Green 64 under alpha 128 reads as (64 / 255) / (128 / 255) = 0.5. Alpha 0 has no quotient, hence
// the rows that expect transparent black.
TEST_P(RawToColourTest, GetPixelUndoesThePremultiplication)
{
    auto rep = repOfOnePixel(GetParam().raw);
    const BMPixel colour = rep->getPixelAtPoint(BMPoint{0, 0});
    const BMPixel& expected = GetParam().colour;
    // The colours go through two divisions and may miss the expected value by a few last bits;
    // alpha is divided once and gets the tighter comparison below.
    EXPECT_NEAR(colour.red, expected.red, 1e-12);
    EXPECT_NEAR(colour.green, expected.green, 1e-12);
    EXPECT_NEAR(colour.blue, expected.blue, 1e-12);
    EXPECT_DOUBLE_EQ(colour.alpha, expected.alpha);
}

INSTANTIATE_TEST_SUITE_P(Conversions, RawToColourTest, ::testing::ValuesIn(kRawToColour));

// Alpha is fixed at 1 because premultiplying by a smaller alpha leaves fewer byte steps and so a
// larger error.
TEST(ColorOperationsTest, OpaqueColoursSurviveARoundTripWithinHalfAStep)
{
    auto rep = makeRep(1, 1, [](auto, auto) { return kTransparent; });
    for (int step = 0; step <= 1000; ++step) {
        const double c = step / 1000.0;
        rep->setPixel(BMPixelMake(c, 1 - c, c / 2, 1), BMPoint{0, 0});
        const BMPixel back = rep->getPixelAtPoint(BMPoint{0, 0});
        // Bytes are 1 / 255 apart, so rounding is off by at most 1 / 510. At c = 0.5 the limit is
        // reached: 127.5 is stored as 128. The extra 1e-12 absorbs floating-point error at that
        // edge.
        EXPECT_NEAR(back.red, c, 1 / 510.0 + 1e-12);
        EXPECT_NEAR(back.green, 1 - c, 1 / 510.0 + 1e-12);
        EXPECT_NEAR(back.blue, c / 2, 1 / 510.0 + 1e-12);
        EXPECT_EQ(back.alpha, 1);
    }
}

TEST(ColorOperationsTest, PixelsOutsideTheBitmapFailTheirBoundsCheck)
{
    auto rep = makeRep(2, 2, [](auto, auto) { return kOpaqueRed; });
    // With width 2 the valid columns are 0 and 1, so x = 2 is the first one outside. The expected
    // method is getRawPixel:atPoint:, since the colour read relies on the raw read for its bounds
    // check.
    EXPECT_TRUE(failsWithAssertion([&] { (void)rep->getPixelAtPoint(BMPoint{2, 0}); }, "Point must be within bitmap.",
                                   "getRawPixel:atPoint:", "BitmapContextRep"));
    EXPECT_THROW(rep->setPixel(BMPixelMake(0, 0, 0, 1), BMPoint{0, -1}), NSInternalInconsistencyException);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), solidPixels(2, 2, kOpaqueRed)));
}

// Each component checked on its own: both bounds pass, anything outside and NaN fail.
class PixelRangeTest : public ::testing::TestWithParam<std::tuple<int, double>> {};

// The snapshot taken before the write clears the update mark, so a mark found afterwards could
// only come from the refused call.
TEST_P(PixelRangeTest, OutOfRangeComponentIsRefusedAndNothingIsWritten)
{
    const auto [component, value] = GetParam();
    // The other three components stay at a valid 0.5, so only the chosen one can cause the
    // refusal; index 3 is alpha.
    double parts[4]{0.5, 0.5, 0.5, 0.5};
    parts[component] = value;
    auto rep = repOfOnePixel(kOpaqueBlue);
    (void)rep->CGImage();
    const BMPixel pixel = BMPixelMake(parts[0], parts[1], parts[2], parts[3]);
    EXPECT_TRUE(failsWithAssertion([&] { rep->setPixel(pixel, BMPoint{0, 0}); }, "Pixel color must range from 0 to 1.",
                                   "setPixel:atPoint:", kRepFile));
    EXPECT_EQ(rawPixel(*rep, 0, 0), kOpaqueBlue);
    EXPECT_FALSE(rep->needsUpdate());
}

// Range leaves out its end, giving components 0 to 3; with four bad values each, that makes 16
// cases.
INSTANTIATE_TEST_SUITE_P(EachComponent, PixelRangeTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(-0.0000001, 1.0000001, kNaN,
                                                              std::numeric_limits<double>::infinity())));

TEST(ColorOperationsTest, BoundsOfEveryComponentAreAccepted)
{
    auto rep = repOfOnePixel(kOpaqueBlue);
    rep->setPixel(BMPixelMake(0, 1, 0, 1), BMPoint{0, 0});
    EXPECT_EQ(rawPixel(*rep, 0, 0), kOpaqueGreen);
    // Full red and blue are valid input even at alpha 0, but premultiplying reduces them to zero
    // bytes.
    rep->setPixel(BMPixelMake(1, 0, 1, 0), BMPoint{0, 0});
    EXPECT_EQ(rawPixel(*rep, 0, 0), kTransparent);
}

struct InversionCase {
    RGBA before, after;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of InversionCase.
void PrintTo(const InversionCase& c, std::ostream* out) { *out << describe(c.before) << " to " << describe(c.after); }

class InvertColorsTest : public ::testing::TestWithParam<InversionCase> {};

// Each colour byte becomes 255 minus itself without regard to alpha. {10, 20, 30, 128} therefore
// turns into {245, 235, 225, 128}, whose colours exceed their alpha; the brightness tests cover
// what happens to such bytes next.
TEST_P(InvertColorsTest, ComplementsTheStoredColourBytesAndKeepsAlpha)
{
    auto rep = repOfOnePixel(GetParam().before);
    rep->invertColors();
    EXPECT_EQ(rawPixel(*rep, 0, 0), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Pixels, InvertColorsTest,
                         ::testing::Values(InversionCase{{10, 20, 30, 255}, {245, 235, 225, 255}},
                                           InversionCase{{0, 0, 0, 0}, {255, 255, 255, 0}},
                                           InversionCase{{10, 20, 30, 128}, {245, 235, 225, 128}}));

TEST(ColorOperationsTest, InvertingTwiceGivesTheOriginalAndANewSnapshot)
{
    const Pixels source = makePixels(9, 7, translucentGradientPixel);
    auto rep = makeRep(source);
    const CFRef<CGImage> before = rep->CGImage();
    rep->invertColors();
    // A cache not invalidated by the inversion would hand out the old snapshot here.
    EXPECT_NE(rep->CGImage(), before);
    rep->invertColors();
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
}

// The name also becomes the suffix of the generated test, so it must be unique within its table
// and hold only letters, digits and underscores.
struct BrightnessCase {
    const char* name;
    double brightness;
    RGBA before, after;
};

void PrintTo(const BrightnessCase& c, std::ostream* out) { *out << c.name; }

// The bytes are read as colours, scaled, clamped and premultiplied again. In the overfull row, 245
// under alpha 128 reads as about 1.91, is clamped to 1 and goes back as 128, so even factor 1
// alters such a pixel.
const BrightnessCase kBrightnessCases[] = {
    {"OneKeepsOpaque", 1, {10, 200, 30, 255}, {10, 200, 30, 255}},
    {"OneKeepsTranslucent", 1, {64, 32, 0, 128}, {64, 32, 0, 128}},
    {"ZeroBlackensAndKeepsAlpha", 0, {10, 200, 30, 128}, {0, 0, 0, 128}},
    // 0.7 doubled is clamped to 1; 0.2 doubles to 0.4.
    {"TwoClampsAtFull", 2, {179, 51, 0, 255}, {255, 102, 0, 255}},
    {"HalfDims", 0.5, {200, 100, 2, 255}, {100, 50, 1, 255}},
    {"TransparentComesOutAsZeroes", 1, {255, 255, 255, 0}, {0, 0, 0, 0}},
    // Inverted translucent bytes read as more than full colour and are clamped.
    {"OverfullIsClamped", 1, {245, 0, 0, 128}, {128, 0, 0, 128}},
};

class BrightnessTest : public ::testing::TestWithParam<BrightnessCase> {};

TEST_P(BrightnessTest, ScalesTheColoursAndClampsThem)
{
    auto rep = repOfOnePixel(GetParam().before);
    rep->setBrightness(GetParam().brightness);
    EXPECT_EQ(rawPixel(*rep, 0, 0), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Pixels, BrightnessTest, ::testing::ValuesIn(kBrightnessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Factor 1 must return every opaque byte unchanged, since n / 255 × 255 rounds back to n; this
// does not hold for overfull translucent bytes.
TEST(ColorOperationsTest, BrightnessOneLeavesAnOpaqueBitmap)
{
    const Pixels source = makePixels(16, 16, gradientPixel);
    auto rep = makeRep(source);
    rep->setBrightness(1);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
    rep->setBrightness(2.0);  // the upper bound passes
}

// Every pair of colour byte and alpha byte, translucent overfull ones included, comes
// out as the pixel operations would leave it one by one.
class BrightnessSweepTest : public ::testing::TestWithParam<double> {};

TEST_P(BrightnessSweepTest, MatchesGettingScalingAndSettingEachPixel)
{
    // The column is the colour byte and the row is the alpha byte, so 256 × 256 pixels cover all
    // the pairs. Green and blue carry the complement and the half, which puts different values in
    // the three channels.
    const auto everyPair = [](std::int64_t x, std::int64_t y) {
        const auto colour = static_cast<std::uint8_t>(x), alpha = static_cast<std::uint8_t>(y);
        return RGBA{colour, static_cast<std::uint8_t>(255 - colour), static_cast<std::uint8_t>(colour / 2), alpha};
    };
    auto rep = makeRep(256, 256, everyPair);
    auto oneByOne = makeRep(256, 256, everyPair);
    const double b = GetParam();
    rep->setBrightness(b);
    for (std::int64_t y = 0; y < 256; ++y) {
        for (std::int64_t x = 0; x < 256; ++x) {
            BMPixel pixel = oneByOne->getPixelAtPoint(BMPoint{x, y});
            // The clamp has to come before setPixel, which refuses components above 1: byte 255
            // under alpha 128 already reads as about 1.99 before scaling.
            pixel.red = std::fmin(pixel.red * b, 1), pixel.green = std::fmin(pixel.green * b, 1);
            pixel.blue = std::fmin(pixel.blue * b, 1);
            oneByOne->setPixel(pixel, BMPoint{x, y});
        }
    }
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), pixelsOf(*oneByOne)));
}

INSTANTIATE_TEST_SUITE_P(Factors, BrightnessSweepTest, ::testing::Values(0.0, 0.1, 0.37, 0.5, 1.0, 1.5, 2.0));

struct RangeCase {
    const char* name;
    // A plain function pointer lets one table drive both setters through the small wrappers below.
    void (*operation)(QVImageBitmapRep& rep, double value);
    double value;
    const char* message;
    const char* method;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

void brightness(QVImageBitmapRep& rep, double value) { rep.setBrightness(value); }
void quality(QVImageBitmapRep& rep, double value) { rep.setQuality(value); }

// The finite values lie one ten-millionth outside their range, so a check with any looser
// tolerance would be caught.
const RangeCase kRefusedValues[] = {
    {"BrightnessAboveTwo", brightness, 2.0000001, "Brightness must be between 0 and 2.", "setBrightness:"},
    {"BrightnessBelowZero", brightness, -0.0000001, "Brightness must be between 0 and 2.", "setBrightness:"},
    {"BrightnessNaN", brightness, kNaN, "Brightness must be between 0 and 2.", "setBrightness:"},
    {"QualityAboveOne", quality, 1.0000001, "Quality must be between 0 and 1.", "setQuality:"},
    {"QualityBelowZero", quality, -0.0000001, "Quality must be between 0 and 1.", "setQuality:"},
    {"QualityNaN", quality, kNaN, "Quality must be between 0 and 1.", "setQuality:"},
};

class RefusedValueTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RefusedValueTest, FailsWithItsMessageAndChangesNothing)
{
    const Pixels source = makePixels(5, 4, translucentGradientPixel);
    auto rep = makeRep(source);
    const CFRef<CGImage> before = rep->CGImage();
    const RangeCase& c = GetParam();
    EXPECT_TRUE(failsWithAssertion([&] { c.operation(*rep, c.value); }, c.message, c.method, kRepFile));
    // Getting the same snapshot back shows that the refusal came before anything was marked as
    // changed; the pixel comparison after it covers the bytes themselves.
    EXPECT_EQ(rep->CGImage(), before);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
}

INSTANTIATE_TEST_SUITE_P(Bounds, RefusedValueTest, ::testing::ValuesIn(kRefusedValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorOperationsTest, QualityOneChangesNothing)
{
    const Pixels source = makePixels(12, 8, gradientPixel);
    auto rep = makeRep(source);
    const CFRef<CGImage> before = rep->CGImage();
    rep->setQuality(1);
    // Equal pixels would not be enough here: the unchanged snapshot shows that the content was not
    // rewritten at all.
    EXPECT_EQ(rep->CGImage(), before);
    EXPECT_TRUE(rep->baseClasses().empty());  // the scale manipulator was not even asked
}

// The expected picture comes from two explicit resizes instead of fixed bytes, so the test pins
// the intermediate size and leaves the resampling to setSize.
TEST(ColorOperationsTest, QualityHalfShrinksToTheRoundedSizeAndBack)
{
    const Pixels source = makePixels(101, 51, gradientPixel);
    auto rep = makeRep(source);
    auto byHand = makeRep(source);
    rep->setQuality(0.5);
    byHand->setSize(BMPoint{51, 26});  // 50.5 and 25.5 round up
    byHand->setSize(BMPoint{101, 51});
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{101, 51}));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), pixelsOf(*byHand)));
}

// Both sides shrink to 10 × 0 = 0 pixels, so no picture is left to enlarge, yet the rep must still
// end up with a 10 × 10 bitmap.
TEST(ColorOperationsTest, QualityZeroLeavesATransparentBitmapOfTheSameSize)
{
    auto rep = makeRep(10, 10, gradientPixel);
    rep->setQuality(0);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), solidPixels(10, 10, kTransparent)));
}

}  // namespace
