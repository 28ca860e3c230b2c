/*
 * Checks turning a bitmap rep in place with rotate and into a separate image with imageByRotating.
 * One table of worked cases is used twice: first against the geometry computed from size, angle
 * and canvas rounding, then against the size each operation really gives. The rounding mode of a
 * case also decides which operation runs, unrounded for rotate and rounded up for imageByRotating.
 * Turns by multiples of 90 degrees are compared pixel for pixel, 45 degrees at chosen points, and
 * angles that turn nothing by the snapshot staying the same.
 */
#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/BitmapRotationGeometry_p.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace bitmaptest;

namespace {

struct RotationCase {
    BMPoint size;
    double angle;
    BitmapRotationCanvas canvasRounding;
    CGSize canvas;        // unrounded canvases within 1e-4
    // Keeps the canvas centre in place under the turn: for 100 by 50 turned by 90 degrees the
    // centre 25, 50 goes to -50, 25, so the translation is 75, 25.
    CGPoint translation;
    // Half the canvas less half the picture, with halves rounded away from zero: on the 51 by 101
    // canvas 25.5 − 50 = −24.5 gives −25, and 50.5 − 25 = 25.5 gives 26.
    CGPoint pictureOrigin;
    BMPoint resultSize;   // of the bitmap after rotate:, or of the image of imageByRotating:
};

std::ostream& operator<<(std::ostream& out, const RotationCase& c)
{
    return out << c.size.x << "x" << c.size.y << " by " << c.angle
               << (c.canvasRounding == BitmapRotationCanvas::RoundedUp ? " (imageByRotating)" : " (rotate)");
}

constexpr auto kRotate = BitmapRotationCanvas::Unrounded;
constexpr auto kImage = BitmapRotationCanvas::RoundedUp;

// Both picture sides add to each canvas side: at −30 degrees the width is 100 × 0.866 + 50 × 0.5 =
// 111.60 and the height 100 × 0.5 + 50 × 0.866 = 93.30, which becomes a 112 by 93 bitmap in rotate
// and a 112 by 94 image in imageByRotating. At quarter, half and full turns the rounded-up canvas
// is one pixel larger each way than the exact one.
const RotationCase kRotationCases[] = {
    {{100, 50}, 90, kRotate, {50, 100}, {75, 25}, {-25, 25}, {50, 100}},
    {{100, 50}, 90, kImage, {51, 101}, {76, 25}, {-25, 26}, {51, 101}},
    {{100, 50}, 180, kRotate, {100, 50}, {100, 50}, {0, 0}, {100, 50}},
    {{100, 50}, 180, kImage, {101, 51}, {101, 51}, {1, 1}, {101, 51}},
    {{100, 50}, 360, kRotate, {100, 50}, {0, 0}, {0, 0}, {100, 50}},
    {{100, 50}, 360, kImage, {101, 51}, {0, 0}, {1, 1}, {101, 51}},
    {{256, 256}, 45, kRotate, {362.038672, 362.038672}, {181, -75}, {53, 53}, {362, 362}},
    // 363/2 − 128 = 53.5 rounds away from zero; the single-precision translation is
    // 181.50002, which rounds up.
    {{256, 256}, 45, kImage, {363, 363}, {182, -75}, {54, 54}, {363, 363}},
    {{100, 50}, -90, kRotate, {50, 100}, {-25, 75}, {-25, 25}, {50, 100}},
    {{100, 50}, -90, kImage, {51, 101}, {-25, 76}, {-25, 26}, {51, 101}},
    {{100, 50}, -30, kRotate, {111.602540, 93.301269}, {-16, 34}, {6, 22}, {112, 93}},
    {{100, 50}, -30, kImage, {112, 94}, {-16, 34}, {6, 22}, {112, 94}},
};

class RotationGeometryTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotationGeometryTest, CanvasTranslationAndPictureOriginAreThoseOfTheSinglePrecisionSteps)
{
    const RotationCase& c = GetParam();
    const BitmapRotationGeometry g = BitmapRotationGeometryMake(c.size, c.angle, c.canvasRounding);
    // Rounded-up canvases are whole numbers and must match exactly; the others are compared with
    // table values of six decimals. Translation and origin are whole in both modes, so they get no
    // tolerance.
    const double tolerance = c.canvasRounding == kImage ? 0 : 1e-4;
    EXPECT_NEAR(g.canvas.width, c.canvas.width, tolerance);
    EXPECT_NEAR(g.canvas.height, c.canvas.height, tolerance);
    EXPECT_EQ(g.translation.x, c.translation.x);
    EXPECT_EQ(g.translation.y, c.translation.y);
    EXPECT_EQ(g.pictureRect.origin.x, c.pictureOrigin.x);
    EXPECT_EQ(g.pictureRect.origin.y, c.pictureOrigin.y);
    EXPECT_EQ(g.pictureRect.size.width, static_cast<double>(c.size.x));
    EXPECT_EQ(g.pictureRect.size.height, static_cast<double>(c.size.y));
    EXPECT_DOUBLE_EQ(g.radians, c.angle * 0.017453292519943295);
}

TEST_P(RotationGeometryTest, OperationGivesTheCanvasSize)
{
    const RotationCase& c = GetParam();
    auto rep = makeRep(c.size.x, c.size.y, gradientPixel);
    ASSERT_TRUE(rep);
    if (c.canvasRounding == kRotate) {
        rep->rotate(c.angle);
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), c.resultSize))
            << rep->bitmapSize().x << "x" << rep->bitmapSize().y;
    } else {
        const CFRef<CGImage> image = rep->imageByRotating(c.angle);
        EXPECT_EQ(CGImageGetWidth(image.get()), static_cast<std::size_t>(c.resultSize.x));
        EXPECT_EQ(CGImageGetHeight(image.get()), static_cast<std::size_t>(c.resultSize.y));
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), c.size));
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, RotationGeometryTest, ::testing::ValuesIn(kRotationCases));

// Pixel checks of the turns whose results are exact: quarter and half turns.
struct TurnCase {
    const char* name;
    double angle;
    bool asImage;
    Pixels (*expected)(const Pixels& source);
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

// Where the spare row and column fall follows from the rounded geometry, whose y runs upwards. At
// 90 degrees the picture spans y 26 to 76, which the turn and the translation of 76 map to columns
// 0 to 50 of 51; its x of −25 to 75 maps to heights 0 to 100 of 101, so the top row stays clear.
// At 360 degrees the origin 1, 1 leaves the left column and the bottom row clear.
const TurnCase kTurnCases[] = {
    {"Rotate90", 90, false, turnedAnticlockwise},
    {"RotateMinus90", -90, false, turnedClockwise},
    {"Rotate180", 180, false, turnedHalfway},
    {"Rotate360", 360, false, [](const Pixels& s) { return s; }},
    // The rounded-up canvases leave one column and one row transparent.
    {"Image90", 90, true, [](const Pixels& s) { return placed(turnedAnticlockwise(s), 51, 101, 0, 1); }},
    {"Image180", 180, true, [](const Pixels& s) { return placed(turnedHalfway(s), 101, 51, 0, 1); }},
    {"Image360", 360, true, [](const Pixels& s) { return placed(s, 101, 51, 1, 0); }},
};

class RotationPixelTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotationPixelTest, TurnedPictureLandsOnWholePixels)
{
    const TurnCase& c = GetParam();
    const Pixels source = makePixels(100, 50, gradientPixel);
    auto rep = makeRep(source);
    ASSERT_TRUE(rep);
    if (c.asImage) {
        const CFRef<CGImage> image = rep->imageByRotating(c.angle);
        EXPECT_TRUE(bitmapsEqual(pixelsOf(image.get()), c.expected(source)));
        EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
    } else {
        rep->rotate(c.angle);
        EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), c.expected(source)));
        EXPECT_TRUE(bitmapsEqual(pixelsOf(rep->CGImage().get()), c.expected(source)));
    }
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, RotationPixelTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only for even sides: with an odd side the picture's origin is snapped by half a
// pixel, so each turn moves it.
TEST(RotationManipulatorTest, FourQuarterTurnsGiveTheOriginalExactly)
{
    // A 36 by 20 picture turns in a 20 by 36 canvas with its origin at −8, 8, both whole, so no
    // pixel has to be blended in the first turn or in those that follow.
    const Pixels source = makePixels(36, 20, translucentGradientPixel);
    auto rep = makeRep(source);
    for (int turn = 0; turn < 4; ++turn) rep->rotate(90);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
}

// Angles that turn nothing: the bitmap, its snapshot and its size stay as they were,
// and imageByRotating: hands back the rep's own snapshot.
class RotationNoTurnTest : public ::testing::TestWithParam<double> {};

TEST_P(RotationNoTurnTest, LeavesTheBitmapAndItsSnapshot)
{
    const Pixels source = makePixels(6, 4, gradientPixel);
    auto rep = makeRep(source);
    const CFRef<CGImage> before = rep->CGImage();
    rep->rotate(GetParam());
    EXPECT_FALSE(rep->needsUpdate());
    EXPECT_EQ(rep->CGImage(), before);
    EXPECT_EQ(rep->imageByRotating(GetParam()), before);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
}

// NaN equals nothing, not even itself, so a comparison with zero would miss it, and the sine and
// cosine of an infinity are NaN: neither could give a canvas size.
INSTANTIATE_TEST_SUITE_P(ZeroAndNonFinite, RotationNoTurnTest,
                         ::testing::Values(0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity()));

TEST(RotationManipulatorTest, FortyFiveDegreesKeepsThePictureCentredAndTheCornersClear)
{
    auto rep = makeRep(256, 256, [](std::int64_t, std::int64_t) { return kOpaqueGreen; });
    // Taken before rotate, which replaces the picture the image is made from. The two canvases
    // differ, 363 and 362 pixels square, so the loop derives its positions from each width.
    const CFRef<CGImage> image = rep->imageByRotating(45);
    rep->rotate(45);
    for (const Pixels& turned : {pixelsOf(*rep), pixelsOf(image.get())}) {
        const std::int64_t last = turned.width - 1, middle = turned.width / 2;
        EXPECT_EQ(turned.at(middle, middle), kOpaqueGreen);
        for (const auto& corner : {turned.at(0, 0), turned.at(last, 0), turned.at(0, last), turned.at(last, last)})
            EXPECT_EQ(corner, kTransparent);
        // The diamond's tips reach close to the middle of each edge.
        for (const auto& nearTip : {turned.at(middle, 10), turned.at(10, middle), turned.at(middle, last - 10),
                                    turned.at(last - 10, middle)})
            EXPECT_EQ(nearTip, kOpaqueGreen);
        // On the 362 canvas this pixel is about 170.5 from the centre both ways, 341 in sum, while
        // the diamond ends where that sum passes 181.
        EXPECT_EQ(turned.at(10, 10), kTransparent);
    }
}

TEST(RotationManipulatorTest, RotateMarksTheSnapshotStaleAndImageByRotatingChangesNothing)
{
    const Pixels source = makePixels(5, 3, gradientPixel);
    auto rep = makeRep(source);
    const CFRef<CGImage> before = rep->CGImage();
    const CFRef<CGImage> turned = rep->imageByRotating(30);
    EXPECT_EQ(rep->CGImage(), before);
    EXPECT_NE(turned, before);
    rep->rotate(30);
    EXPECT_NE(rep->CGImage(), before);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(before.get()), source));  // the old snapshot stays valid
}

TEST(RotationManipulatorTest, RepWithoutBitmapGivesNothing)
{
    auto rep = makeRep(4, 4, gradientPixel);
    // An empty context takes the bitmap away: both operations must then do nothing, the size reads
    // 0 by 0 and there is no snapshot.
    rep->setContext(ARGBContext());
    EXPECT_FALSE(rep->imageByRotating(90));
    rep->rotate(90);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{0, 0}));
    EXPECT_FALSE(rep->CGImage());
}

}  // namespace
