/*
 * Checks the functions that scale, fit and fill whole pictures and that convert between a picture
 * and a rep. Results are turned back into reps so that their pixels can be compared. A picture
 * that has no raster content gives a blank canvas when scaled, but no picture when fitted or
 * filled.
 */
#include "QVImageBitmapRep/NSImage+QVImageBitmapRep.h"

#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace bitmaptest;

// The rep is a temporary that dies with this statement, so the pixels are returned by value.
Pixels pixelsOfPicture(const std::shared_ptr<NSImage>& picture)
{
    return pixelsOf(*QVImageBitmapRep::initWithImage(picture.get()));
}

TEST(NSImageExtensionTest, ScalingRoundsTheSizeAndStretches)
{
    const auto picture = makeNSImage(makePixels(30, 10, quadrants(30, 10)));
    // 99.5 rounds to 100 on both sides, so the picture grows by 10 down but only by 10/3 across.
    const auto scaled = imageByScalingToSize(*picture, CGSizeMake(99.5, 99.5));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size().width, 100);
    EXPECT_EQ(scaled->size().height, 100);
    EXPECT_TRUE(showsPicture(pixelsOfPicture(scaled), 0, 0, 100, 100, 30, 10, quadrants(30, 10), 12));
}

TEST(NSImageExtensionTest, FittingLeavesBandsAboveAndBelow)
{
    const Pixels source = makePixels(200, 100, quadrants(200, 100));
    const auto picture = makeNSImage(source);
    const auto fitted = imageFittingFrame(*picture, CGSizeMake(100, 100));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->size().width, 100);
    // The ratio 0.5 gives a 100 × 50 picture, which leaves 25 clear rows on each side of it.
    EXPECT_TRUE(showsPicture(pixelsOfPicture(fitted), 0, 25, 100, 50, 200, 100, quadrants(200, 100)));
    expectBitmapsEqual(pixelsOfPicture(picture), source);  // the receiver is unchanged
}

TEST(NSImageExtensionTest, FillingShowsTheMiddleColumns)
{
    const Pixels source = makePixels(200, 100, gradientPixel);
    const auto picture = makeNSImage(source);
    const auto filled = imageFillingFrame(*picture, CGSizeMake(100, 100));
    ASSERT_TRUE(filled);
    // At ratio 1 the offset is (100 - 200) / 2 = -50, so column 0 of the result is column 50 of
    // the source.
    expectBitmapsEqual(pixelsOfPicture(filled),
                       makePixels(100, 100, [](std::int64_t x, std::int64_t y) { return gradientPixel(x + 50, y); }));
}

TEST(NSImageExtensionTest, RepAndPictureConvertBothWays)
{
    const Pixels source = makePixels(9, 4, translucentGradientPixel);
    const auto rep = imageBitmapRep(*makeNSImage(source, CGSizeMake(4.5, 2)));
    ASSERT_TRUE(rep);
    expectBitmapsEqual(pixelsOf(*rep), source);
    const auto picture = imageFromImageBitmapRep(*rep);
    ASSERT_TRUE(picture);
    // The source measured 4.5 points for 9 pixels. The way through the rep keeps the pixels but
    // not that scale.
    EXPECT_EQ(picture->size().width, 9);
    expectBitmapsEqual(pixelsOfPicture(picture), source);
}

TEST(NSImageExtensionTest, PictureThatCannotBeConverted)
{
    const auto empty = NSImage::init();
    ::testing::internal::CaptureStderr();
    const auto scaled = imageByScalingToSize(*empty, CGSizeMake(4, 3));
    const auto fitted = imageFittingFrame(*empty, CGSizeMake(4, 3));
    const auto filled = imageFillingFrame(*empty, CGSizeMake(4, 3));
    ::testing::internal::GetCapturedStderr();
    // Scaling needs only the target size, while fitting and filling need the source's size for
    // their ratios.
    ASSERT_TRUE(scaled);
    expectBitmapsEqual(pixelsOfPicture(scaled), solidPixels(4, 3, kTransparent));
    EXPECT_FALSE(fitted);
    EXPECT_FALSE(filled);
}

}  // namespace
