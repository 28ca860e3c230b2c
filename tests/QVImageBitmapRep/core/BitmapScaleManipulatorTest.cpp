#include "QVImageBitmapRep/BitmapScaleManipulator.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace bitmaptest;

TEST(BitmapScaleManipulatorTest, SetSizeHalvesA256BitmapWholly)
{
    const auto rep = makeRep(256, 256, quadrants(256, 256));
    rep->setSize({128, 128});
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {128, 128}));
    EXPECT_TRUE(showsPicture(pixelsOf(*rep), 0, 0, 128, 128, 256, 256, quadrants(256, 256)));
    const auto picture = rep->image();
    ASSERT_TRUE(picture);
    // The picture made from the rep has one point per pixel, so its size follows the new bitmap.
    EXPECT_EQ(picture->size().width, 128);
    EXPECT_EQ(picture->size().height, 128);
}

TEST(BitmapScaleManipulatorTest, SetSizeStretchesEachDirectionOnItsOwn)
{
    const auto rep = makeRep(100, 100, quadrants(100, 100));
    // The width keeps ratio 1 while the height is halved, so one shared ratio for both directions
    // would fail.
    rep->setSize({100, 50});
    EXPECT_TRUE(showsPicture(pixelsOf(*rep), 0, 0, 100, 50, 100, 100, quadrants(100, 100)));
}

TEST(BitmapScaleManipulatorTest, SetSizeEnlargesWithoutAddingTransparency)
{
    const auto rep = makeRep(6, 4, quadrants(6, 4));
    // Enlarges by 10 across and by 7 down.
    rep->setSize({60, 28});
    EXPECT_TRUE(showsPicture(pixelsOf(*rep), 0, 0, 60, 28, 6, 4, quadrants(6, 4), 8));
}

TEST(BitmapScaleManipulatorTest, SetSizeToTheSameSizeRedrawsEveryByte)
{
    const Pixels pixels = makePixels(17, 9, translucentGradientPixel);
    const auto rep = makeRep(pixels);
    CGContextRef old = rep->context();
    rep->setSize({17, 9});
    // The old pointer is only compared, never used, as the rep may already have released that
    // context. A different address shows that even an equal size goes through a new bitmap.
    EXPECT_NE(rep->context(), old);
    expectBitmapsEqual(pixelsOf(*rep), pixels);
}

// One expected landing of a picture in a frame. The drawn size is the bitmap times the chosen
// ratio, and each offset is half of frame minus drawn size. Fitting 80 × 80 into 40 × 20 takes
// 0.25, so the picture is 20 × 20 and picX is (40 - 20) / 2 = 10. A negative offset means that the
// picture sticks out of the frame.
struct FrameCase {
    const char* name;
    bool filling;
    BMPoint bitmap;
    BMPoint frame;
    // Where the picture must land, in result pixels from the top-left.
    std::int64_t picX, picY, picWidth, picHeight;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, PictureKeepsItsProportionsCentred)
{
    const FrameCase c = GetParam();
    // At scale 1 whole pixels map to whole pixels and every byte is copied, so a
    // pattern that differs at every pixel must come through unchanged.
    const bool sameScale = c.picWidth == c.bitmap.x && c.picHeight == c.bitmap.y;
    const PixelPattern source = sameScale ? PixelPattern(gradientPixel) : quadrants(c.bitmap.x, c.bitmap.y);
    const auto rep = makeRep(c.bitmap.x, c.bitmap.y, source);
    // Held until the comparison below, so that the new image cannot be given the same address.
    const CFRef<CGImage> before = rep->CGImage();
    c.filling ? rep->setSizeFillingFrame(c.frame) : rep->setSizeFittingFrame(c.frame);
    // The bitmap has the full frame size even where the fitted picture covers only part of it. The
    // test stops on a mismatch, because the pixel comparison relies on this size.
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), c.frame));
    EXPECT_NE(rep->CGImage().get(), before.get()) << "a new bitmap gives a new raster image";
    EXPECT_TRUE(showsPicture(pixelsOf(*rep), c.picX, c.picY, c.picWidth, c.picHeight, c.bitmap.x, c.bitmap.y, source,
                             sameScale ? 0 : 2));
}

// In FillEnlarging the ratio 3 gives a 60 × 60 picture in a frame 40 high, so its offset is (40 -
// 60) / 2 = -10 and ten rows are lost at the top and at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTest,
    ::testing::Values(
        // ratios 0.5 and 1: drawn at (0, 25) from the bottom, 100 × 50; rows 0–24, 75–99 clear
        FrameCase{"FitWideIntoSquare", false, {200, 100}, {100, 100}, 0, 25, 100, 50},
        // scale 1: drawn at (−50, 0), showing the old columns 50 to 149
        FrameCase{"FillWideIntoSquare", true, {200, 100}, {100, 100}, -50, 0, 200, 100},
        FrameCase{"FitTallIntoSquare", false, {100, 200}, {100, 100}, 25, 0, 50, 100},
        FrameCase{"FillTallIntoSquare", true, {100, 200}, {100, 100}, 0, -50, 100, 200},
        FrameCase{"FitIntoTheSameSize", false, {40, 30}, {40, 30}, 0, 0, 40, 30},
        FrameCase{"FillIntoTheSameSize", true, {40, 30}, {40, 30}, 0, 0, 40, 30},
        // ratios 0.5 and 0.25: fitting takes 0.25, filling 0.5
        FrameCase{"FitSmallerRatioWins", false, {80, 80}, {40, 20}, 10, 0, 20, 20},
        FrameCase{"FillLargerRatioWins", true, {80, 80}, {40, 20}, 0, -10, 40, 40},
        // enlarging: ratios 3 and 2
        FrameCase{"FitEnlarging", false, {20, 20}, {60, 40}, 10, 0, 40, 40},
        FrameCase{"FillEnlarging", true, {20, 20}, {60, 40}, 0, -10, 60, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapScaleManipulatorTest, FitIntoOnePixelUsesSinglePrecisionRatios)
{
    // Both ratios are 1/3 in single precision, 0.3333333432674408, so the drawn square
    // is 1.0000000298023224 wide, centred: it covers the pixel wholly, and an opaque
    // picture stays opaque.
    const auto rep = makeRep(3, 3, [](std::int64_t, std::int64_t) { return kOpaqueRed; });
    rep->setSizeFittingFrame({1, 1});
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), {1, 1}));
    // A ratio rounded to just below 1/3 would leave the pixel's edge uncovered and lower its
    // alpha.
    EXPECT_EQ(rawPixel(*rep, 0, 0), kOpaqueRed);
}

struct ZeroCase {
    const char* name;
    int operation;  // 0 setSize, 1 fitting, 2 filling
    BMPoint size;
};

void PrintTo(const ZeroCase& c, std::ostream* out) { *out << c.name; }

class ZeroSideTest : public ::testing::TestWithParam<ZeroCase> {};

// Maps the case's number to the operation; a number outside 0 to 2 does nothing.
void apply(QVImageBitmapRep& rep, int operation, BMPoint size)
{
    if (operation == 0) rep.setSize(size);
    if (operation == 1) rep.setSizeFittingFrame(size);
    if (operation == 2) rep.setSizeFillingFrame(size);
}

TEST_P(ZeroSideTest, LeavesTheRepWithoutBitmap)
{
    const ZeroCase c = GetParam();
    const auto rep = makeRep(4, 4, gradientPixel);
    ::testing::internal::CaptureStderr();
    apply(*rep, c.operation, c.size);
    // The creator's message shows that a new context was asked for and refused. The checks after
    // it show that the old 4 × 4 bitmap is not kept when that happens.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to create bitmap!"), std::string::npos);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
    EXPECT_FALSE(rep->context());
    EXPECT_FALSE(rep->CGImage());
}

// In SetSizeBeyondTheLimits 23171 × 23171 × 4 is 2147580964 bytes, just above the signed 32-bit
// maximum of 2147483647. A side of 23170 would still fit.
INSTANTIATE_TEST_SUITE_P(Cases, ZeroSideTest,
                         ::testing::Values(ZeroCase{"SetSizeZeroWidth", 0, {0, 5}},
                                           ZeroCase{"SetSizeZeroHeight", 0, {5, 0}},
                                           ZeroCase{"FitZeroWidth", 1, {0, 5}},
                                           ZeroCase{"FillZeroHeight", 2, {5, 0}},
                                           ZeroCase{"FitNegative", 1, {-4, 4}},
                                           ZeroCase{"SetSizeBeyondTheLimits", 0, {23171, 23171}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapScaleManipulatorTest, FrameOperationsOnARepWithoutBitmapLeaveItWithout)
{
    for (int operation : {1, 2}) {
        const auto rep = makeRep(2, 2, gradientPixel);
        // An empty wrapper takes the bitmap away, so the frame operations have no picture from
        // which to work out a ratio.
        rep->setContext(ARGBContext());
        ::testing::internal::CaptureStderr();
        apply(*rep, operation, {10, 10});
        // 10 × 10 is a size the creator accepts, so silence together with size {0, 0} means that
        // the operation gave up without making a canvas.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
        EXPECT_FALSE(rep->CGImage());
    }
}

TEST(BitmapScaleManipulatorTest, SetSizeOnARepWithoutBitmapGivesATransparentCanvas)
{
    const auto rep = makeRep(2, 2, gradientPixel);
    rep->setContext(ARGBContext());
    // Plain resizing needs no ratio from an old picture, so unlike fitting and filling it still
    // makes the canvas, with nothing drawn on it.
    rep->setSize({3, 2});
    expectBitmapsEqual(pixelsOf(*rep), solidPixels(3, 2, kTransparent));
}

}  // namespace

namespace {
// Any bytes at all, the impossible premultiplied ones (colour above alpha) included.
RGBA anyBytes(std::int64_t x, std::int64_t y)
{
    const auto h = static_cast<std::uint32_t>((x * 73856093) ^ (y * 19349663)) * 2654435761u;
    return {std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h >> 3)};
}
}  // namespace

// Half of each side is made in the rep's own buffer; the bytes must be those of the
// draw into a fresh canvas, which a rep whose snapshot someone holds still takes (the
// snapshot keeping the old pixels), over sizes of one tile and of several, the
// smallest the reduction takes, and a rep cropped in place before.
TEST(BitmapScaleManipulatorTest, HalvingInPlaceGivesTheBytesOfTheDraw)
{
    const BMPoint sizes[] = {{4, 4}, {6, 4}, {8, 10}, {64, 40}, {258, 130}, {1030, 36}, {514, 518}};
    for (const BMPoint size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        const Pixels source = makePixels(size.x, size.y, anyBytes);
        const auto drawn = makeRep(source);
        const CFRef<CGImage> held = drawn->CGImage();
        drawn->setSize({size.x / 2, size.y / 2});
        expectBitmapsEqual(pixelsOf(held.get()), source);

        const auto inPlace = makeRep(source);
        inPlace->setSize({size.x / 2, size.y / 2});
        ASSERT_TRUE(BMPointEquals(inPlace->bitmapSize(), {size.x / 2, size.y / 2}));
        expectBitmapsEqual(pixelsOf(*inPlace), pixelsOf(*drawn));
        expectBitmapsEqual(pixelsOf(inPlace->CGImage().get()), pixelsOf(*drawn));
    }
    const Pixels wide = makePixels(300, 90, anyBytes);
    const auto cropped = makeRep(wide);
    cropped->cropTopFrame(CGRectMake(20, 5, 260, 80));
    const Pixels kept = pixelsOf(*cropped);
    const auto drawn = makeRep(kept);
    const CFRef<CGImage> held = drawn->CGImage();
    drawn->setSize({130, 40});
    cropped->setSize({130, 40});
    expectBitmapsEqual(pixelsOf(*cropped), pixelsOf(*drawn));
}
