/*
 * Draws generated images at new sizes through CGContextDrawImage and checks properties the filter
 * must have rather than stored pictures: a fine checker turns grey, a flat colour survives, edges
 * stay put, and premultiplied bytes stay valid. Each test builds its own image, draws it into
 * fresh bitmaps and reads the pixels back. Byte 0 of a pixel is alpha and bytes 1 to 3 are colour,
 * so checks on grey pictures may read byte 1 alone.
 */
#include "GraphicsTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {
struct Reduction {
    const char* name;
    std::size_t from, to;
};

void PrintTo(const Reduction& c, std::ostream* out) { *out << c.name; }

class CheckerboardReductionTest : public ::testing::TestWithParam<Reduction> {};

// The finest pattern there is: any filter that lets it through shows moiré.
TEST_P(CheckerboardReductionTest, ComesOutUniformGrey)
{
    const Reduction& r = GetParam();
    CFRef<CGImage> image = makeImage(r.from, r.from, checkerPixel);
    Bitmap bitmap(r.to, r.to);
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, double(r.to), double(r.to)), image.get());
    int worst = 0;
    for (std::size_t y = 0; y < r.to; ++y)
        for (std::size_t x = 0; x < r.to; ++x) {
            const Pixel p = bitmap.at(x, y);
            ASSERT_EQ(p[0], 255) << x << ", " << y;
            // No byte is nearer to 127.5 than 0.5, so 127 and 128 count as 1, and 126 and 129 as
            // 2. A failed assertion leaves the test at once, so the property is recorded only when
            // every pixel passed.
            for (std::size_t k = 1; k < 4; ++k) worst = std::max(worst, int(std::abs(p[k] - 127.5) + 0.5));
            for (std::size_t k = 1; k < 4; ++k) ASSERT_NEAR(p[k], 127.5, 2.0) << "pixel " << x << ", " << y;
        }
    RecordProperty("worstDeviation", worst);
}

// An output pixel spans 2, 3, 2.56, 4 or about 2.7 source pixels. At 3, a plain average of 3 × 3
// checker squares would hold five of one colour and four of the other: 255 · 5/9 ≈ 142, outside
// the tolerance.
INSTANTIATE_TEST_SUITE_P(Sizes, CheckerboardReductionTest,
                         ::testing::Values(Reduction{"half", 256, 128}, Reduction{"third", 255, 85},
                                           Reduction{"to100", 256, 100}, Reduction{"quarter", 256, 64},
                                           Reduction{"to37", 100, 37}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Resize {
    const char* name;
    std::size_t fromW, fromH, toW, toH;
};

void PrintTo(const Resize& c, std::ostream* out) { *out << c.name; }

class FlatColourTest : public ::testing::TestWithParam<Resize> {};

TEST_P(FlatColourTest, StaysExactlyTheSameColour)
{
    const Resize& r = GetParam();
    // No colour byte exceeds the alpha of 128, as premultiplied pixels require. Equality right up
    // to the border means that nothing transparent may be mixed in from beyond the picture.
    const Pixel colour{128, 100, 3, 77};
    CFRef<CGImage> image = makeImage(r.fromW, r.fromH, [&](auto, auto) { return colour; });
    Bitmap bitmap(r.toW, r.toH);
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, double(r.toW), double(r.toH)), image.get());
    EXPECT_TRUE(bitmapMatches(bitmap, [&](auto, auto) { return colour; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlatColourTest,
                         ::testing::Values(Resize{"reduce", 97, 31, 10, 7}, Resize{"enlarge", 3, 5, 40, 17},
                                           Resize{"mixed", 40, 3, 7, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A black left half and a white right half: a filter that shifts the picture by part
// of a pixel makes the two sides of the edge unequal.
TEST(ResampleTest, ReductionKeepsEdgesInPlace)
{
    CFRef<CGImage> image = makeImage(256, 4, [](auto x, auto) {
        return x < 128 ? Pixel{255, 0, 0, 0} : Pixel{255, 255, 255, 255};
    });
    for (std::size_t to : {128u, 100u, 85u}) {
        Bitmap bitmap(to, 1);
        CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, double(to), 1), image.get());
        // Columns x and to - 1 - x lie equally far from the edge, so their greys add up to 255.
        // With 85 columns the middle one, 42, straddles the edge and is left out.
        for (std::size_t x = 0; x < to / 2; ++x)
            EXPECT_NEAR(bitmap.at(x, 0)[1] + bitmap.at(to - 1 - x, 0)[1], 255, 1) << "to " << to << ", x " << x;
    }
}

// Drawing through a mirroring transform gives the mirror image of the plain drawing.
TEST(ResampleTest, MirroredDrawingIsTheMirrorOfThePlainOne)
{
    CFRef<CGImage> image = makeImage(61, 43, [](auto x, auto y) { return patternPixel(x, y, false); });
    Bitmap plain(25, 20), mirrored(25, 20);
    CGContextDrawImage(plain.context(), CGRectMake(0.25, 1, 23.5, 18.3), image.get());
    CGContextTranslateCTM(mirrored.context(), 25, 0);
    // Together with the translation this maps x to 25 - x, so pixel x shows what pixel 24 - x
    // shows in the plain drawing. The margins of 0.25 and 1.25 differ, so a drawing left
    // unmirrored would not match.
    CGContextScaleCTM(mirrored.context(), -1, 1);
    CGContextDrawImage(mirrored.context(), CGRectMake(0.25, 1, 23.5, 18.3), image.get());
    EXPECT_TRUE(bitmapMatches(mirrored, [&](std::size_t x, std::size_t y) { return plain.at(24 - x, y); }));
}

// Premultiplied results must stay valid: no colour byte above its alpha.
TEST(ResampleTest, ResultsStayPremultiplied)
{
    CFRef<CGImage> image = makeImage(50, 50, [](auto x, auto y) { return patternPixel(x, y, false); });
    Bitmap bitmap(37, 71);
    // Shrinks across (50 to 36.1) and enlarges down (50 to 75), with partly covered side columns
    // and rows cut off at both ends.
    CGContextDrawImage(bitmap.context(), CGRectMake(0.3, -2.2, 36.1, 75), image.get());
    for (std::size_t y = 0; y < 71; ++y)
        for (std::size_t x = 0; x < 37; ++x) {
            const Pixel p = bitmap.at(x, y);
            ASSERT_LE(std::max({p[1], p[2], p[3]}), p[0]) << x << ", " << y;
        }
}

TEST(ResampleTest, RotatedReductionIsFilteredToo)
{
    CFRef<CGImage> image = makeImage(256, 256, checkerPixel);
    Bitmap bitmap(100, 100);
    CGContextTranslateCTM(bitmap.context(), 50, 50);
    CGContextRotateCTM(bitmap.context(), 0.3);
    CGContextDrawImage(bitmap.context(), CGRectMake(-32, -32, 64, 64), image.get());
    // These pixels lie within about 14 of the centre and the square reaches at least 32, so its
    // edges cannot affect them at any angle.
    for (std::size_t y = 40; y < 60; ++y)
        for (std::size_t x = 40; x < 60; ++x) ASSERT_NEAR(bitmap.at(x, y)[1], 127.5, 8) << x << ", " << y;
}
// Shrinking a long picture to a single pixel averages thousands of taps: the rounded
// weights must stay whole and non-negative, or the colour wraps around.
TEST(ResampleTest, LongPictureShrunkToOnePixelIsTheAverageOfItsHalves)
{
    // Weights that total 16384 average about 5.5, 1.4 and 0.55 per source pixel at these lengths,
    // so at the last one rounding each weight by itself would stray far from the total.
    for (std::size_t length : {3000u, 12000u, 30000u}) {
        CFRef<CGImage> image = makeImage(length, 1, [&](std::size_t x, auto) {
            return x < length / 2 ? Pixel{255, 0, 0, 0} : Pixel{255, 255, 255, 255};
        });
        Bitmap bitmap(1, 1);
        CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, 1, 1), image.get());
        EXPECT_EQ(bitmap.at(0, 0)[0], 255) << length;
        for (int c = 1; c < 4; ++c) EXPECT_NEAR(bitmap.at(0, 0)[std::size_t(c)], 127.5, 2) << length;
    }
}

}  // namespace
