/*
 * Fills and clips with ellipses and rectangles through CGContext calls, then judges the alpha left
 * in the bitmap against geometry: analytic areas, distances from a circle's edge, or the exact
 * pixels expected. Bitmaps start transparent unless given a pixel, and most fills use the
 * context's initial colour, which must be opaque for alpha to mean coverage. Context y runs
 * upwards while bitmap rows count from the top, so expected rows are turned over.
 */
#include "GraphicsTestSupport.h"

#include <cmath>
#include <numbers>

namespace {
// Sums alpha as fractions of a pixel, so an edge pixel at 128 adds about 0.5. The result is an
// area only if the paint is opaque and no pixel is painted twice.
double coveredArea(const Bitmap& bitmap)
{
    double sum = 0;
    for (std::size_t y = 0; y < bitmap.height(); ++y)
        for (std::size_t x = 0; x < bitmap.width(); ++x) sum += bitmap.at(x, y)[0] / 255.0;
    return sum;
}

struct EllipseCase {
    const char* name;
    CGRect rect;
    double radians;  // turn of the coordinates about the bitmap's centre
};

void PrintTo(const EllipseCase& c, std::ostream* out) { *out << c.name; }

class EllipseAreaTest : public ::testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseAreaTest, FillCoversTheAnalyticArea)
{
    const EllipseCase& c = GetParam();
    Bitmap bitmap(200, 160);
    // The last transform added applies to points first: they move by (-100, -80), turn about the
    // origin and move back, which turns them about the bitmap's centre. The area formula still
    // holds, as turning keeps areas, provided the ellipse stays inside the bitmap.
    CGContextTranslateCTM(bitmap.context(), 100, 80);
    CGContextRotateCTM(bitmap.context(), c.radians);
    CGContextTranslateCTM(bitmap.context(), -100, -80);
    CGContextFillEllipseInRect(bitmap.context(), c.rect);
    const double exact = std::numbers::pi * c.rect.size.width * c.rect.size.height / 4;
    EXPECT_NEAR(coveredArea(bitmap), exact, exact * 0.01);
}

TEST_P(EllipseAreaTest, ClipCoversTheAnalyticArea)
{
    const EllipseCase& c = GetParam();
    CFRef<CGImage> white = makeImage(1, 1, [](auto, auto) { return Pixel{255, 255, 255, 255}; });
    Bitmap bitmap(200, 160);
    CGContextTranslateCTM(bitmap.context(), 100, 80);
    CGContextRotateCTM(bitmap.context(), c.radians);
    CGContextTranslateCTM(bitmap.context(), -100, -80);
    CGContextBeginPath(bitmap.context());
    CGContextAddEllipseInRect(bitmap.context(), c.rect);
    CGContextClip(bitmap.context());
    // The image extends at least 280 from the centre of the turn and the bitmap's corners lie only
    // about 128 away, so the clip alone decides what is covered.
    CGContextDrawImage(bitmap.context(), CGRectMake(-200, -200, 600, 600), white.get());
    const double exact = std::numbers::pi * c.rect.size.width * c.rect.size.height / 4;
    EXPECT_NEAR(coveredArea(bitmap), exact, exact * 0.01);
}

// The 1% tolerance scales with the shape: about 1.6 pixels for "small", whose area is 157, and
// about 176 for "large".
INSTANTIATE_TEST_SUITE_P(Ellipses, EllipseAreaTest,
                         ::testing::Values(EllipseCase{"small", CGRectMake(10, 5, 20, 10), 0},
                                           EllipseCase{"fractional", CGRectMake(33.3, 17.1, 50.5, 31.7), 0},
                                           EllipseCase{"large", CGRectMake(20, 10, 160, 140), 0},
                                           EllipseCase{"turned", CGRectMake(40, 50, 120, 60), 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The draw manipulator turns the coordinates upside down; the ellipse must land on
// the pixels of the same rectangle measured from the top.
TEST(EllipseTest, FlippedCoordinatesCoverTheSamePixels)
{
    Bitmap flipped(100, 50), upright(100, 50);
    CGContextScaleCTM(flipped.context(), 1, -1);
    // Together with the scale this maps y to 50 - y, so the rectangle from 5 to 15 lands on 35 to
    // 45 in upright coordinates, which are rows 5 to 14 from the top.
    CGContextTranslateCTM(flipped.context(), 0, -50);
    CGContextFillEllipseInRect(flipped.context(), CGRectMake(10, 5, 20, 10));
    CGContextFillEllipseInRect(upright.context(), CGRectMake(10, 35, 20, 10));
    EXPECT_TRUE(bitmapMatches(flipped, [&](std::size_t x, std::size_t y) { return upright.at(x, y); }));
    for (std::size_t y = 0; y < 50; ++y)
        for (std::size_t x = 0; x < 100; ++x) {
            const bool inBox = x >= 10 && x < 30 && y >= 5 && y < 15;
            if (!inBox) { ASSERT_EQ(flipped.at(x, y)[0], 0) << x << ", " << y; }
        }
    // Guards against two empty or shrunken ellipses that would agree with each other: the row and
    // the column through the middle must be painted across the whole box.
    for (std::size_t x = 10; x < 30; ++x) EXPECT_GT(flipped.at(x, 10)[0], 0) << "column " << x;
    for (std::size_t y = 5; y < 15; ++y) EXPECT_GT(flipped.at(20, y)[0], 0) << "row " << y;
}

TEST(EllipseTest, EdgesAreAntialiasedAndTheInsideSolid)
{
    Bitmap bitmap(64, 64);
    CGContextFillEllipseInRect(bitmap.context(), CGRectMake(2, 2, 60, 60));
    int partial = 0;
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 64; ++x) {
            // Distance from the pixel's centre to that of the circle, whose radius is 30. A
            // pixel's corner is about 0.71 from its centre, so below 29 the pixel is wholly inside
            // and above 31 wholly outside.
            const double r = std::hypot(double(x) + 0.5 - 32, double(y) + 0.5 - 32);
            const std::uint8_t a = bitmap.at(x, y)[0];
            partial += a > 0 && a < 255;
            if (r < 29) { EXPECT_EQ(a, 255) << x << ", " << y; }
            if (r > 31) { EXPECT_EQ(a, 0) << x << ", " << y; }
            // Coverage follows the distance from the edge.
            if (r > 29.6 && r < 30.4) { EXPECT_NEAR(a / 255.0, 30 - r + 0.5, 0.2) << x << ", " << y; }
        }
    // The circumference is about 188 pixels long; a fill without antialiasing would leave no
    // partial pixels at all.
    EXPECT_GT(partial, 150);
}

TEST(EllipseTest, FillColourIsPremultipliedAndComposedOver)
{
    CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(1, 0.5, 0, 0.5));
    Bitmap clear(8, 8), black(8, 8, {255, 0, 0, 0});
    for (Bitmap* b : {&clear, &black}) {
        CGContextSetFillColorWithColor(b->context(), colour.get());
        CGContextFillRect(b->context(), CGRectMake(0, 0, 8, 8));
    }
    // Alpha and red are 127.5 rounded to 128, and green is 255 · 0.5 · 0.5 = 63.75, rounded to 64.
    // The parentheses keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(clear.at(3, 3), (Pixel{128, 128, 64, 0}));
    const Pixel over = black.at(3, 3);
    EXPECT_EQ(over[0], 255);
    EXPECT_NEAR(over[1], 127.5, 1);
    EXPECT_NEAR(over[2], 63.75, 1);
    EXPECT_EQ(over[3], 0);
}

TEST(ClipTest, SuccessiveClipsIntersect)
{
    Bitmap bitmap(20, 20);
    CGContextAddRect(bitmap.context(), CGRectMake(0, 0, 10, 20));
    CGContextClip(bitmap.context());
    // Clipping has emptied the current path, so this rectangle stands alone. If the first were
    // still in the path, the second clip would contain it and cut nothing more.
    CGContextAddRect(bitmap.context(), CGRectMake(5, 0, 15, 10));
    CGContextClip(bitmap.context());
    CGContextFillRect(bitmap.context(), CGRectMake(0, 0, 20, 20));
    EXPECT_TRUE(bitmapMatches(bitmap, [](std::size_t x, std::size_t y) {
        // The overlap spans y from 0 to 10 in the context, which is the lower half of the bitmap,
        // rows 10 to 19.
        return (x >= 5 && x < 10 && y >= 10) ? Pixel{255, 0, 0, 0} : Pixel{0, 0, 0, 0};
    }));
}

TEST(ClipTest, EllipseClipLeavesEverythingOutsideTransparent)
{
    CFRef<CGImage> image = makeImage(21, 9, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(21, 9);
    CGContextAddEllipseInRect(bitmap.context(), CGRectMake(0, 0, 21, 9));
    CGContextClip(bitmap.context());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 21, 9), image.get());
    EXPECT_EQ(bitmap.at(0, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(bitmap.at(20, 8), (Pixel{0, 0, 0, 0}));
    // The image is drawn at its own size and this pixel lies at the ellipse's centre, so it must
    // come through unchanged.
    EXPECT_EQ(bitmap.at(10, 4), patternPixel(10, 4, true));
    EXPECT_NEAR(coveredArea(bitmap), std::numbers::pi * 21 * 9 / 4, std::numbers::pi * 21 * 9 / 4 * 0.01);
}

TEST(ClipTest, EmptyPathClipsEverything)
{
    Bitmap bitmap(4, 4);
    CGContextBeginPath(bitmap.context());
    // An empty path encloses nothing, so it must leave an empty clip and not count as no clip at
    // all.
    CGContextClip(bitmap.context());
    CGContextFillRect(bitmap.context(), CGRectMake(0, 0, 4, 4));
    EXPECT_TRUE(bitmapMatches(bitmap, [](auto, auto) { return Pixel{0, 0, 0, 0}; }));
}
}  // namespace
