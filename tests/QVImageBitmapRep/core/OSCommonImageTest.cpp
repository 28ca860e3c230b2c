/*
 * Checks the two bridges between NSImage and CGImage and the handle that holds a CGImage
 * reference. Going to a raster image takes the first representation at its pixel size; coming back
 * gives a picture with one point per pixel. A null or empty input gives an empty result in either
 * direction.
 */
#include "QVImageBitmapRep/OSCommonImage.h"

#include "QVImageBitmapRep/CGImageContainer.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/imageio/CGImageSource.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace bitmaptest;

TEST(OSCommonImageTest, RasterImageHasThePixelSizeWhateverThePoints)
{
    const Pixels pixels = makePixels(256, 256, translucentGradientPixel);
    // No size, half the pixels and a distorted size in points must all give the same 256 × 256
    // raster image.
    for (CGSize points : {CGSizeZero, CGSizeMake(128, 128), CGSizeMake(512, 100)}) {
        const CFRef<CGImage> image = CGImageFromQVImage(makeNSImage(pixels, points).get());
        ASSERT_TRUE(image);
        expectBitmapsEqual(pixelsOf(image.get()), pixels);
    }
}

TEST(OSCommonImageTest, FirstRepresentationIsTheOneTaken)
{
    const auto picture = makeNSImage(makePixels(4, 2, gradientPixel));
    // Differs from the first representation in both size and colour, so taking the wrong one
    // cannot go unnoticed.
    const CFRef<CGImage> second = makeCGImage(solidPixels(3, 3, kOpaqueBlue));
    picture->addRepresentation(NSBitmapImageRep::initWithCGImage(second.get()));
    const CFRef<CGImage> image = CGImageFromQVImage(picture.get());
    ASSERT_TRUE(image);
    expectBitmapsEqual(pixelsOf(image.get()), makePixels(4, 2, gradientPixel));
}

// Past the decoding budget of files from outside, well within the ARGB limits: the
// library's own bitmap crosses both bridges whole. A few marked pixels, far apart,
// show that the picture, not just its size, comes across.
TEST(OSCommonImageTest, ABitmapPastTheFileBudgetCrossesBothBridges)
{
    constexpr std::int64_t side = 8200;
    // 8200 × 8200 × 4 is 268960000 bytes. The assertion stops the build if the budget is ever
    // raised past that, as the test would then prove nothing.
    static_assert(side * side * 4 > kCGImageSourceMaxPixelBytes);
    const auto rep = QVImageBitmapRep::initWithSize({side, side});
    ASSERT_TRUE(rep);
    // Three corners show whether the edges come across, and the mark near the middle shows a shift
    // by a row.
    const BMPoint marks[] = {{0, 0}, {side - 1, 0}, {4100, 4099}, {side - 1, side - 1}};
    for (const BMPoint& mark : marks) rep->setPixel(BMPixelMake(1, 0.5, 0, 1), mark);

    const auto picture = rep->image();
    ASSERT_TRUE(picture);
    const CFRef<CGImage> raster = CGImageFromQVImage(picture.get());
    ASSERT_TRUE(raster);
    EXPECT_EQ(CGImageGetWidth(raster.get()), std::size_t{side});
    EXPECT_EQ(CGImageGetHeight(raster.get()), std::size_t{side});

    const auto back = QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(BMPointEquals(back->bitmapSize(), BMPointMake(side, side)));
    for (const BMPoint& mark : marks) {
        // Green is left out because 0.5 has no exact eight-bit value: 0.5 × 255 is 127.5.
        EXPECT_EQ(back->getPixelAtPoint(mark).red, 1);
        EXPECT_EQ(back->getPixelAtPoint(mark).alpha, 1);
    }
    // Lies one row below the middle mark and was never set, so it must have stayed transparent.
    EXPECT_EQ(back->getPixelAtPoint({4100, 4100}).alpha, 0);
}

TEST(OSCommonImageTest, PictureWithoutRepresentationGivesNone)
{
    EXPECT_FALSE(CGImageFromQVImage(NSImage::init().get()));
    EXPECT_FALSE(CGImageFromQVImage(nullptr));
}

TEST(OSCommonImageTest, PictureOfARasterImageMeasuresItsPixels)
{
    const CFRef<CGImage> image = makeCGImage(solidPixels(128, 128, kOpaqueGreen));
    const auto picture = QVImageFromCGImage(image.get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 128);
    EXPECT_EQ(picture->size().height, 128);
    EXPECT_FALSE(QVImageFromCGImage(nullptr));
}

TEST(CGImageContainerTest, AddsAReferenceThatOutlivesTheCallers)
{
    // The create function hands one reference to the caller. The colour is given with alpha first,
    // hence RGBA {1, 2, 3, 255} when it is read back below.
    CGImageRef created = CGImageCreateWithPremultipliedARGB(1, 1, {255, 1, 2, 3});
    const CFRef<CGImage> held = CGImageReturnAutoreleased(created);
    EXPECT_EQ(held.get(), created);
    CGImageRelease(created);  // the caller's own reference; the handle's stays
    // Reads the pixels after the caller's release, which works only if the handle added a
    // reference of its own.
    EXPECT_EQ(pixelsOf(held.get()).at(0, 0), (RGBA{1, 2, 3, 255}));
    EXPECT_FALSE(CGImageReturnAutoreleased(nullptr));
}

}  // namespace
