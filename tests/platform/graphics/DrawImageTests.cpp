/*
 * Draws small generated pictures through the public context calls and compares the bitmap's bytes
 * with values worked out in the test. Where picture pixels land on whole bitmap pixels the
 * comparison is exact; where edges or sampling blend, most checks allow a tolerance. Pictures are
 * built from a rule on column and row, so an expected pixel is often that rule evaluated at the
 * mapped position. Rectangles have y growing upward while bitmap and picture rows count from the
 * top, so expectations have to convert between the two. Transforms and clips act only on later
 * calls, so they are set before the draw.
 */
#include "GraphicsTestSupport.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {
struct CopyCase {
    // Ends up as the suffix of the generated test's name, so it must be unique in the suite and
    // use only letters, digits and underscores.
    const char* name;
    bool opaqueSource;
    Pixel background;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct;
// without it a failure would print the struct's raw bytes.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class IdentityDrawTest : public ::testing::TestWithParam<CopyCase> {};

// OVER of an opaque pixel is a copy, and OVER onto transparent black leaves the
// source bytes: in both cases every byte must arrive unchanged.
TEST_P(IdentityDrawTest, CopiesEveryByteAndLeavesTheRestAlone)
{
    const CopyCase& c = GetParam();
    CFRef<CGImage> image = makeImage(13, 7, [&](auto x, auto y) { return patternPixel(x, y, c.opaqueSource); });
    Bitmap bitmap(20, 12, c.background);
    // The rectangle has the picture's own 13 by 7 size and a whole-pixel origin, so one picture
    // pixel meets exactly one bitmap pixel and no sampling can alter it.
    CGContextDrawImage(bitmap.context(), CGRectMake(3, 2, 13, 7), image.get());
    // Rows counted from the top: the rectangle's top edge is at y = 9, row 3.
    EXPECT_TRUE(bitmapMatches(bitmap, [&](std::size_t x, std::size_t y) {
        // The rectangle spans y 2 to 9 in a bitmap 12 high, which gives rows 12 - 9 = 3 up to, but
        // not including, 12 - 2 = 10. Outside it the background must survive untouched.
        const bool inside = x >= 3 && x < 16 && y >= 3 && y < 10;
        return inside ? patternPixel(x - 3, y - 3, c.opaqueSource) : c.background;
    }));
}

// The first three cases draw an opaque picture, over transparent, opaque and translucent
// backgrounds in turn. In the third, translucent describes the background. Only the last uses a
// translucent picture, and it needs the transparent background for its bytes to arrive unchanged.
INSTANTIATE_TEST_SUITE_P(Sources, IdentityDrawTest,
                         ::testing::Values(CopyCase{"opaqueIntoTransparent", true, {0, 0, 0, 0}},
                                           CopyCase{"opaqueOverContent", true, {255, 9, 99, 199}},
                                           CopyCase{"translucentOverContent", true, {100, 50, 60, 70}},
                                           CopyCase{"translucentIntoTransparent", false, {0, 0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawImageTest, TranslucentSourceOverIsWithinOneOfExact)
{
    CFRef<CGImage> image = makeImage(16, 16, [](auto x, auto y) { return patternPixel(x, y, false); });
    // Alpha is at least 100 and at least as large as each colour byte (at x = 15 it is 235 against
    // 90), so the background is valid premultiplied data.
    const auto background = [](std::size_t x, std::size_t y) {
        return Pixel{std::uint8_t(100 + x * 9), std::uint8_t(x * 6), std::uint8_t(y * 6), std::uint8_t(50 + x + y)};
    };
    Bitmap bitmap(16, 16);
    CFRef<CGImage> under = makeImage(16, 16, background);
    // Drawn onto a transparent bitmap, this picture arrives byte for byte, which gives the second
    // draw a known background that varies from pixel to pixel.
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 16, 16), under.get());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 16, 16), image.get());
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x) {
            const Pixel s = patternPixel(x, y, false), d = background(x, y), out = bitmap.at(x, y);
            for (std::size_t k = 0; k < 4; ++k) {
                // Premultiplied OVER uses one formula for alpha and colour alike. At pixel (0, 0)
                // the source alpha is 40 and the background alpha 100, so the result is 40 + 100 *
                // 215 / 255 = 124.3, and 124 or 125 passes.
                const double exact = s[k] + d[k] * (255.0 - s[0]) / 255.0;
                EXPECT_NEAR(out[k], exact, 1.0) << "pixel " << x << ", " << y << " channel " << k;
            }
        }
}

TEST(DrawImageTest, TopRowLandsAtTheRectanglesTop)
{
    const Pixel red{255, 255, 0, 0}, blue{255, 0, 0, 255};
    CFRef<CGImage> image = makeImage(1, 2, [&](auto, auto y) { return y == 0 ? red : blue; });
    Bitmap bitmap(1, 4);
    // y 2 to 4 in a bitmap 4 high is rows 0 and 1. Red, the picture's row 0, must come out
    // uppermost although y grows upward.
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 2, 1, 2), image.get());  // the upper half
    EXPECT_EQ(bitmap.at(0, 0), red);
    EXPECT_EQ(bitmap.at(0, 1), blue);
    EXPECT_EQ(bitmap.at(0, 2), (Pixel{0, 0, 0, 0}));
}

struct TurnCase {
    const char* name;
    double radians;
    // Translation applied before the turn, hence measured along the unturned axes of the canvas.
    double tx, ty;
    CGRect rect;
    std::size_t width, height;  // of the canvas
    // These two give the picture column and row expected at canvas pixel (x, y), with rows counted
    // from the top in both. They are plain function pointers, so the lambdas in the table cannot
    // capture anything.
    std::size_t (*sourceX)(std::size_t x, std::size_t y);
    std::size_t (*sourceY)(std::size_t x, std::size_t y);
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class WholeTurnTest : public ::testing::TestWithParam<TurnCase> {};

// Turns by multiples of a quarter, with whole-pixel placement, move pixels without
// blending them with neighbours, although the sines and cosines are not exact.
TEST_P(WholeTurnTest, MapsPixelsExactly)
{
    const TurnCase& c = GetParam();
    CFRef<CGImage> image = makeImage(100, 50, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(c.width, c.height);
    CGContextTranslateCTM(bitmap.context(), c.tx, c.ty);
    // Later transforms act on coordinates first: a point is turned about the origin and then moved
    // by (tx, ty). Swapping the two calls would turn the offset as well and push the picture off
    // the canvas in the quarter case.
    CGContextRotateCTM(bitmap.context(), c.radians);
    CGContextDrawImage(bitmap.context(), c.rect, image.get());
    EXPECT_TRUE(bitmapMatches(bitmap, [&](std::size_t x, std::size_t y) {
        return patternPixel(c.sourceX(x, y), c.sourceY(x, y), true);
    }));
}

// In the quarter case a point (x, y) goes to (75 - y, 25 + x). The centre of picture column i has
// x = i - 24.5 and lands at height i + 0.5, which is row 99 - i, so the source column is 99 - y.
// Odd quarter turns swap the sides, hence the canvas of 50 by 100.
INSTANTIATE_TEST_SUITE_P(
    Turns, WholeTurnTest,
    ::testing::Values(
        TurnCase{"quarter", std::numbers::pi / 2, 75, 25, CGRectMake(-25, 25, 100, 50), 50, 100,
                 [](std::size_t, std::size_t y) { return 99 - y; }, [](std::size_t x, std::size_t) { return x; }},
        TurnCase{"half", std::numbers::pi, 100, 50, CGRectMake(0, 0, 100, 50), 100, 50,
                 [](std::size_t x, std::size_t) { return 99 - x; }, [](std::size_t, std::size_t y) { return 49 - y; }},
        TurnCase{"threeQuarters", 3 * std::numbers::pi / 2, 25, 50, CGRectMake(-50, -25, 100, 50), 50, 100,
                 [](std::size_t, std::size_t y) { return y; }, [](std::size_t x, std::size_t) { return 49 - x; }},
        TurnCase{"whole", 2 * std::numbers::pi, 0, 0, CGRectMake(0, 0, 100, 50), 100, 50,
                 [](std::size_t x, std::size_t) { return x; }, [](std::size_t, std::size_t y) { return y; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawImageTest, FlippedCoordinatesShowThePictureUpsideDown)
{
    CFRef<CGImage> image = makeImage(9, 6, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(9, 6);
    CGContextScaleCTM(bitmap.context(), 1, -1);
    // After the flip this offset makes y land at 6 - y, so the rectangle still fills the bitmap,
    // but row y now shows picture row 5 - y.
    CGContextTranslateCTM(bitmap.context(), 0, -6);
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 9, 6), image.get());
    EXPECT_TRUE(bitmapMatches(bitmap, [](std::size_t x, std::size_t y) { return patternPixel(x, 5 - y, true); }));
}

TEST(DrawImageTest, FractionalEdgesArePartlyCoveredAndWholeEdgesExact)
{
    const Pixel white{255, 255, 255, 255}, grey{255, 90, 90, 90};
    CFRef<CGImage> image = makeImage(1, 1, [&](auto, auto) { return white; });
    Bitmap bitmap(5, 1, grey);
    // The rectangle runs from x = 1.5 to 3.5, so columns 1 and 3 are half covered and column 2
    // fully. Half of white over 90 is 90 + 165 / 2 = 172.5, which must round to 173.
    CGContextDrawImage(bitmap.context(), CGRectMake(1.5, 0, 2, 1), image.get());
    EXPECT_EQ(bitmap.at(0, 0), grey);
    EXPECT_EQ(bitmap.at(1, 0), (Pixel{255, 173, 173, 173}));  // half white over grey
    EXPECT_EQ(bitmap.at(2, 0), white);
    EXPECT_EQ(bitmap.at(3, 0), (Pixel{255, 173, 173, 173}));
    EXPECT_EQ(bitmap.at(4, 0), grey);
}

TEST(DrawImageTest, EnlargementInterpolates)
{
    CFRef<CGImage> image = makeImage(2, 1, [](auto x, auto) { return x ? Pixel{255, 255, 255, 255} : Pixel{255, 0, 0, 0}; });
    Bitmap bitmap(16, 1);
    // Each source pixel spans eight columns, with the centres at x = 4 and x = 12. Column 4 has
    // its centre at 4.5, so its expected weight is 0.5 / 8, about 16 of 255.
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 16, 1), image.get());
    // Pixel centres 4 to 11 lie between the two source centres: a straight ramp.
    for (std::size_t x = 4; x < 12; ++x) EXPECT_NEAR(bitmap.at(x, 0)[1], (double(x) - 3.5) / 8 * 255, 1.0) << x;
    // Beyond the outer source centres there is no neighbour to blend with, so the end pixels must
    // keep the pure edge colours.
    EXPECT_EQ(bitmap.at(0, 0)[1], 0);
    EXPECT_EQ(bitmap.at(15, 0)[1], 255);
}

// A square turned by 45° has soft edges: partly covered pixels along every side, a
// solid inside, and the covered area of the square itself.
TEST(DrawImageTest, RotatedPictureHasAntialiasedEdges)
{
    CFRef<CGImage> image = makeImage(64, 64, [](auto, auto) { return Pixel{255, 255, 255, 255}; });
    Bitmap bitmap(100, 100);
    CGContextTranslateCTM(bitmap.context(), 50, 50);
    CGContextRotateCTM(bitmap.context(), std::numbers::pi / 4);
    CGContextDrawImage(bitmap.context(), CGRectMake(-32, -32, 64, 64), image.get());
    double coverage = 0;
    int partial = 0;
    for (std::size_t y = 0; y < 100; ++y)
        for (std::size_t x = 0; x < 100; ++x) {
            const Pixel p = bitmap.at(x, y);
            coverage += p[0] / 255.0;
            partial += p[0] > 0 && p[0] < 255;
            // Turned by 45°, the square is the set of points whose L1 distance from the centre is
            // at most 32 * √2 = 45.25. A pixel reaches at most 1 from its centre in this measure,
            // so a margin of 2 skips the pixels an edge can touch.
            const double d = std::abs(double(x) + 0.5 - 50) + std::abs(double(y) + 0.5 - 50);  // L1 distance
            if (d < 45.25 - 2) { EXPECT_EQ(p[0], 255) << x << ", " << y; }
            if (d > 45.25 + 2) { EXPECT_EQ(p[0], 0) << x << ", " << y; }
        }
    EXPECT_NEAR(coverage, 64.0 * 64.0, 64.0 * 64.0 * 0.01);
    // Each side of length 64 runs diagonally across about 45 columns and should leave a partly
    // covered pixel in each; 40 per side leaves slack at the corners.
    EXPECT_GT(partial, 4 * 40);
}

// A turned picture far thinner than a pixel is still the picture's colour wherever its
// outline covers a pixel: the sampler must not fade it out between sample points.
TEST(DrawImageTest, TurnedSliverThinnerThanAPixelKeepsItsAreaAndColour)
{
    CFRef<CGImage> image = makeImage(1, 1, [](auto, auto) { return Pixel{255, 200, 100, 50}; });
    Bitmap bitmap(40, 40);
    CGContextTranslateCTM(bitmap.context(), 20, 20);
    CGContextRotateCTM(bitmap.context(), 0.5);
    CGContextDrawImage(bitmap.context(), CGRectMake(-15, -0.025, 30, 0.05), image.get());
    double coverage = 0;
    for (std::size_t y = 0; y < 40; ++y)
        for (std::size_t x = 0; x < 40; ++x) {
            const Pixel p = bitmap.at(x, y);
            coverage += p[0] / 255.0;
            // Dividing by alpha recovers the unpremultiplied red, 200. One byte of rounding moves
            // that quotient by 255 / alpha, so the tolerance grows as coverage falls, and below
            // alpha 4 the test tells too little to be useful.
            if (p[0] >= 4) { EXPECT_NEAR(p[1] * 255.0 / p[0], 200, 255.0 / p[0]) << x << ", " << y; }
        }
    // The sliver's area is 30 * 0.05 = 1.5 pixels, and the summed alpha may differ from it by 3%.
    EXPECT_NEAR(coverage, 30 * 0.05, 30 * 0.05 * 0.03);
}

TEST(DrawImageTest, RotationInterpolates)
{
    CFRef<CGImage> image = makeImage(2, 1, [](auto x, auto) { return x ? Pixel{255, 255, 255, 255} : Pixel{255, 0, 0, 0}; });
    Bitmap bitmap(64, 64);
    CGContextTranslateCTM(bitmap.context(), 32, 32);
    CGContextRotateCTM(bitmap.context(), std::numbers::pi / 6);
    CGContextDrawImage(bitmap.context(), CGRectMake(-20, -10, 40, 20), image.get());
    std::set<std::uint8_t> levels;
    // The row passes just below the centre, where these 24 columns cover nearly the whole ramp
    // between the two source centres, 20 units apart. One column advances cos 30° = 0.87 units, or
    // about 11 grey levels, so well over 12 distinct values are expected.
    for (std::size_t x = 20; x < 44; ++x) levels.insert(bitmap.at(x, 32)[1]);
    EXPECT_GT(levels.size(), 12u) << "nearest-neighbour sampling would give two levels";
}

TEST(DrawImageTest, ClipKeepsDrawingInsideAndLeavesTheRest)
{
    CFRef<CGImage> image = makeImage(10, 10, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(10, 10, {255, 7, 7, 7});
    CGContextAddRect(bitmap.context(), CGRectMake(2, 2, 5, 3));
    CGContextClip(bitmap.context());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 10, 10), image.get());
    EXPECT_TRUE(bitmapMatches(bitmap, [](std::size_t x, std::size_t y) {
        // The clip spans y 2 to 5 in a bitmap 10 high, hence rows 5 to 7. The picture covers the
        // whole bitmap, so it is the clip alone that preserves the background.
        const bool inside = x >= 2 && x < 7 && y >= 5 && y < 8;
        return inside ? patternPixel(x, y, true) : Pixel{255, 7, 7, 7};
    }));
}

// Onto a fresh canvas the resampler writes the bitmap's rows itself; through a clip
// it composites strips. Both must leave the same bytes, edges and flips included.
TEST(DrawImageTest, FreshCanvasGetsTheSameBytesStraightAsThroughStrips)
{
    CFRef<CGImage> image = makeImage(37, 26, [](auto x, auto y) { return patternPixel(x, y, false); });
    for (const CGRect rect : {CGRectMake(1, 2, 18.5, 13),       // exactly half, at whole pixels
                              CGRectMake(0.25, 1.5, 11.3, 9.7),  // reduced, every edge fractional
                              CGRectMake(-3, 4, 50.6, 33.2),     // enlarged, cut by the bitmap
                              CGRectMake(30, 20, -23.5, -13)}) { // flipped on both axes
        SCOPED_TRACE(testing::Message() << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << " × "
                                        << rect.size.height);
        Bitmap straight(40, 30), inStrips(40, 30);
        // This clip covers the whole bitmap, so it excludes no pixel and any difference between
        // the two results comes from how the drawing is done.
        CGContextAddRect(inStrips.context(), CGRectMake(0, 0, 40, 30));
        CGContextClip(inStrips.context());
        CGContextDrawImage(straight.context(), rect, image.get());
        CGContextDrawImage(inStrips.context(), rect, image.get());
        EXPECT_TRUE(bitmapMatches(straight, [&](std::size_t x, std::size_t y) { return inStrips.at(x, y); }));
    }
}

// Replacing a bitmap's pixels with a picture must leave what clearing it and drawing
// would, and never show what the bitmap held before (filled here with a value no draw
// makes).
TEST(DrawImageTest, ReplacingLeavesWhatClearingAndDrawingLeave)
{
    CFRef<CGImage> image = makeImage(37, 26, [](auto x, auto y) { return patternPixel(x, y, false); });
    enum class Setting { none, rotated, clipped };
    struct Case {
        const char* name;
        CGRect rect;
        // Applied to both contexts before drawing, so the two results differ only in the call
        // under test.
        Setting setting;
        bool withImage;
    };
    const Case cases[] = {
        {"exactly half, margins around", CGRectMake(1, 2, 18.5, 13), Setting::none, true},
        {"the whole bitmap", CGRectMake(0, 0, 40, 30), Setting::none, true},
        {"every edge fractional", CGRectMake(0.25, 1.5, 11.3, 9.7), Setting::none, true},
        {"enlarged, cut by the bitmap", CGRectMake(-3, 4, 50.6, 33.2), Setting::none, true},
        {"flipped on both axes", CGRectMake(30, 20, -23.5, -13), Setting::none, true},
        {"whole pixels at the same size", CGRectMake(2, 3, 37, 26), Setting::none, true},
        {"whole pixels, cut by the bitmap", CGRectMake(8, -5, 37, 26), Setting::none, true},
        {"outside the bitmap", CGRectMake(100, 100, 10, 10), Setting::none, true},
        {"rotated", CGRectMake(-10, -8, 20, 16), Setting::rotated, true},
        {"clipped", CGRectMake(0, 0, 40, 30), Setting::clipped, true},
        {"no image", CGRectMake(0, 0, 40, 30), Setting::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content has alpha 0x5a = 90 with colour bytes of 165 and 195, above what
        // premultiplied data allows, so any leftover is bound to show. The other bitmap starts
        // transparent and stands for the cleared one.
        Bitmap replaced(40, 30, {0x5a, 0xa5, 0x3c, 0xc3}), expected(40, 30);
        for (CGContextRef context : {replaced.context(), expected.context()}) {
            if (c.setting == Setting::rotated) {
                CGContextTranslateCTM(context, 20, 15);
                CGContextRotateCTM(context, 0.4);
            } else if (c.setting == Setting::clipped) {
                // Pixels outside this ellipse stay transparent in the expected bitmap, so the
                // replacement has to clear them too, although the clip is in force.
                CGContextAddEllipseInRect(context, CGRectMake(3, 2, 30, 25));
                CGContextClip(context);
            }
        }
        // With a null picture the draw leaves the expected bitmap transparent, so replacing must
        // still wipe the old pixels.
        CGImageRef drawn = c.withImage ? image.get() : nullptr;
        CGContextReplaceWithImage(replaced.context(), c.rect, drawn);
        CGContextDrawImage(expected.context(), c.rect, drawn);
        EXPECT_TRUE(bitmapMatches(replaced, [&](std::size_t x, std::size_t y) { return expected.at(x, y); }));
    }
}

struct HostileCase {
    const char* name;
    CGRect rect;
    // Applied to both axes before drawing, so extreme values reach the transform as well as the
    // rectangle.
    CGFloat scale;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileDrawTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDrawTest, DrawsNothingOrStaysInsideTheBitmap)
{
    CFRef<CGImage> image = makeImage(4, 4, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(8, 8, {255, 1, 2, 3});
    CGContextScaleCTM(bitmap.context(), GetParam().scale, GetParam().scale);
    CGContextDrawImage(bitmap.context(), GetParam().rect, image.get());
    // The same rectangle also goes through the ellipse fill and then the ellipse clip, since each
    // has to cope with the extreme values by itself. The last draw uses an ordinary rectangle, but
    // still under the case's scale and clip.
    CGContextFillEllipseInRect(bitmap.context(), GetParam().rect);
    CGContextAddEllipseInRect(bitmap.context(), GetParam().rect);
    CGContextClip(bitmap.context());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 8, 8), image.get());
    EXPECT_EQ(bitmap.bytes().size(), 8u * 8 * 4);
}

// The values stress double arithmetic in different ways. The huge rectangle's area overflows to
// infinity; near 1e18 doubles are 128 apart, so adding a side of 4 changes nothing; a scale of
// 1e-300 squared underflows to zero, and 1e300 squared overflows. The negative sizes describe the
// ordinary square from 4 to 8.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileDrawTest,
    ::testing::Values(HostileCase{"nan", CGRectMake(NAN, 0, 4, 4), 1}, HostileCase{"infinite", CGRectMake(0, 0, INFINITY, 4), 1},
                      HostileCase{"huge", CGRectMake(-1e300, -1e300, 2e300, 2e300), 1},
                      HostileCase{"hugeOffset", CGRectMake(1e18, 1e18, 4, 4), 1},
                      HostileCase{"tinyScale", CGRectMake(0, 0, 4, 4), 1e-300},
                      HostileCase{"hugeScale", CGRectMake(0, 0, 4, 4), 1e300},
                      HostileCase{"negative", CGRectMake(8, 8, -4, -4), 1}, HostileCase{"empty", CGRectMake(1, 1, 0, 4), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawImageTest, NotFiniteRectangleChangesNothing)
{
    CFRef<CGImage> image = makeImage(4, 4, [](auto x, auto y) { return patternPixel(x, y, true); });
    Bitmap bitmap(8, 8, {255, 1, 2, 3});
    // One bad component is enough to drop the whole draw, whether it is NaN in the origin or, in
    // the next call, infinity in the size. The null picture after them must be ignored as well.
    CGContextDrawImage(bitmap.context(), CGRectMake(0, NAN, 4, 4), image.get());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 4, INFINITY), image.get());
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 4, 4), nullptr);
    EXPECT_TRUE(bitmapMatches(bitmap, [](auto, auto) { return Pixel{255, 1, 2, 3}; }));
}
}  // namespace
