/*
 * Checks drawing an image and an ellipse into a bitmap rep, and what each drawing leaves behind.
 * The first four tests draw into a rep of known pixels, read it back and compare positions,
 * coverage and edges, with frames counted from the top-left corner. The parameterised suite then
 * passes both drawings through one function pointer type, so that snapshot and context state meet
 * the same checks.
 */
#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/graphics/CGColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace bitmaptest;

namespace {

struct ColorReleaser {
    void operator()(CGColor* color) const { CGColorRelease(color); }
};
using OwnedColor = std::unique_ptr<CGColor, ColorReleaser>;

OwnedColor opaqueRed() { return OwnedColor(CGColorCreateDeviceRGB(1, 0, 0, 1)); }

bool insideBox(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t width,
               std::int64_t height)
{
    return x >= left && x < left + width && y >= top && y < top + height;
}

TEST(DrawManipulatorTest, EllipseFillsTheFrameCountedFromTheTop)
{
    auto rep = makeRep(100, 50, [](std::int64_t, std::int64_t) { return kTransparent; });
    rep->drawEllipseInFrame(CGRectMake(10, 5, 20, 10), opaqueRed().get());
    const Pixels result = pixelsOf(*rep);
    // Summed alpha measures the area, with partly covered edge pixels counted in proportion. The
    // ellipse has radii 10 and 5, so it covers about 157.1 pixels, and the sum may differ by 1.57.
    double coverage = 0;
    for (std::int64_t y = 0; y < 50; ++y) {
        for (std::int64_t x = 0; x < 100; ++x) {
            const RGBA p = result.at(x, y);
            coverage += p[3] / 255.0;
            if (!insideBox(x, y, 10, 5, 20, 10)) {
                EXPECT_EQ(p, kTransparent) << x << ", " << y;
            }
            EXPECT_EQ(p[0], p[3]);  // red, premultiplied
        }
    }
    // The box spans columns 10 to 29 and rows 5 to 14, so its centre is the corner shared by
    // columns 19 and 20 and rows 9 and 10; column 10 mirrors 29 and row 5 mirrors 14.
    EXPECT_EQ(result.at(19, 9), kOpaqueRed);
    EXPECT_EQ(result.at(10, 9)[3], result.at(29, 9)[3]);  // symmetric across
    EXPECT_EQ(result.at(19, 5)[3], result.at(19, 14)[3]);  // and down
    EXPECT_EQ(result.at(10, 5), kTransparent);
    EXPECT_NEAR(coverage, M_PI * 10 * 5, M_PI * 10 * 5 * 0.01);
}

TEST(DrawManipulatorTest, ImageFillsTheSameRectangleUpright)
{
    const Pixels background = makePixels(100, 50, translucentGradientPixel);
    auto rep = makeRep(background);
    const Pixels picture = makePixels(20, 10, gradientPixel);
    rep->drawImage(makeCGImage(picture).get(), CGRectMake(10, 5, 20, 10));
    const Pixels expected = makePixels(100, 50, [&](std::int64_t x, std::int64_t y) {
        return insideBox(x, y, 10, 5, 20, 10) ? picture.at(x - 10, y - 5) : background.at(x, y);
    });
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), expected));
}

TEST(DrawManipulatorTest, ImageIsScaledToTheRectangle)
{
    auto rep = makeRep(100, 50, [](std::int64_t, std::int64_t) { return kTransparent; });
    // Left half red, right half blue, and a green top row that must stay on top.
    const Pixels halves = makePixels(20, 10, [](std::int64_t x, std::int64_t y) {
        return y == 0 ? kOpaqueGreen : x < 10 ? kOpaqueRed : kOpaqueBlue;
    });
    rep->drawImage(makeCGImage(halves).get(), CGRectMake(0, 0, 100, 50));
    const Pixels result = pixelsOf(*rep);
    // The scale is 5 both ways: the green row covers rows 0 to 4 and the two colours meet at x =
    // 50. The samples stay at least 5 rows below the green and about 10 columns from the seam, out
    // of reach of blending along the edges.
    for (std::int64_t y : {10, 25, 40}) {
        EXPECT_EQ(result.at(10, y), kOpaqueRed);
        EXPECT_EQ(result.at(40, y), kOpaqueRed);
        EXPECT_EQ(result.at(60, y), kOpaqueBlue);
        EXPECT_EQ(result.at(90, y), kOpaqueBlue);
    }
    EXPECT_EQ(result.at(30, 1), kOpaqueGreen);
}

TEST(DrawManipulatorTest, RectanglePastTheEdgesDrawsOnlyInsideAndKeepsTheSize)
{
    auto rep = makeRep(30, 20, [](std::int64_t, std::int64_t) { return kTransparent; });
    const Pixels picture = makePixels(20, 20, gradientPixel);
    rep->drawImage(makeCGImage(picture).get(), CGRectMake(-10, -10, 20, 20));
    rep->drawEllipseInFrame(CGRectMake(20, 10, 40, 40), opaqueRed().get());
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{30, 20}));
    const Pixels result = pixelsOf(*rep);
    EXPECT_TRUE(bitmapsEqual(croppedFromTop(result, 0, 0, 10, 10), croppedFromTop(picture, 10, 10, 10, 10)));
    // The centre is at 40, 30 and the radius is 20; the middle of this pixel lies 10.5 from it
    // each way, a distance of about 14.8.
    EXPECT_EQ(result.at(29, 19), kOpaqueRed);  // inside the ellipse, whose centre lies off the bitmap
    EXPECT_EQ(result.at(15, 5), kTransparent);
}

// Both drawings mark the snapshot stale and leave the drawing state as they found it,
// even a state the caller set up beforehand.
struct DrawingCase {
    const char* name;
    void (*draw)(QVImageBitmapRep& rep);
};

void PrintTo(const DrawingCase& c, std::ostream* out) { *out << c.name; }

const DrawingCase kDrawingCases[] = {
    {"Image",
     [](QVImageBitmapRep& rep) {
         rep.drawImage(makeCGImage(solidPixels(4, 4, kOpaqueGreen)).get(), CGRectMake(1, 1, 6, 3));
     }},
    {"Ellipse", [](QVImageBitmapRep& rep) { rep.drawEllipseInFrame(CGRectMake(1, 1, 6, 3), opaqueRed().get()); }},
};

class DrawingStateTest : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingStateTest, SnapshotShowsTheDrawing)
{
    auto rep = makeRep(8, 6, [](std::int64_t, std::int64_t) { return kTransparent; });
    const CFRef<CGImage> before = rep->CGImage();
    GetParam().draw(*rep);
    // Read before the next CGImage() call, which brings the snapshot up to date.
    EXPECT_TRUE(rep->needsUpdate());
    const CFRef<CGImage> after = rep->CGImage();
    EXPECT_NE(after, before);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(after.get()), pixelsOf(*rep)));
    EXPECT_NE(rawPixel(*rep, 4, 2), kTransparent);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(before.get()), solidPixels(8, 6, kTransparent)));
}

TEST_P(DrawingStateTest, LeavesTransformClipAndFillColourAsItFoundThem)
{
    auto rep = makeRep(8, 6, [](std::int64_t, std::int64_t) { return kTransparent; });
    // Fetched once and used after both drawings, so the rep has to keep the same context while it
    // draws.
    CGContextRef context = rep->context();
    expectSameDrawingState(drawingStateOf(context), freshDrawingState(BMPoint{8, 6}));
    GetParam().draw(*rep);
    expectSameDrawingState(drawingStateOf(context), freshDrawingState(BMPoint{8, 6}));

    // This state differs from the fresh one in each compared part. The translation comes first
    // because the path is laid out in the moved coordinates: the 4 by 3 clip then covers x 1 to 5
    // and y 2 to 5 of the untransformed space. A drawing that reset the state instead of restoring
    // it would pass the first half and fail here.
    CGContextTranslateCTM(context, 1, 2);
    const OwnedColor blue(CGColorCreateDeviceRGB(0, 0, 1, 0.5));
    CGContextSetFillColorWithColor(context, blue.get());
    CGContextBeginPath(context);
    CGContextAddRect(context, CGRectMake(0, 0, 4, 3));
    CGContextClip(context);
    const DrawingState callers = drawingStateOf(context);
    GetParam().draw(*rep);
    expectSameDrawingState(drawingStateOf(context), callers);
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingStateTest, ::testing::ValuesIn(kDrawingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
