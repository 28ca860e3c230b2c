#include "QVImageBitmapRep/OSCommonImage.h"

#include "QVImageBitmapRep/CGImageContainer.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace bitmaptest;

TEST(OSCommonImageTest, RasterImageHasThePixelSizeWhateverThePoints)
{
    const Pixels pixels = makePixels(256, 256, translucentGradientPixel);
    for (CGSize points : {CGSizeZero, CGSizeMake(128, 128), CGSizeMake(512, 100)}) {
        const CFRef<CGImage> image = CGImageFromQVImage(makeNSImage(pixels, points).get());
        ASSERT_TRUE(image);
        expectBitmapsEqual(pixelsOf(image.get()), pixels);
    }
}

TEST(OSCommonImageTest, FirstRepresentationIsTheOneTaken)
{
    const auto picture = makeNSImage(makePixels(4, 2, gradientPixel));
    const CFRef<CGImage> second = makeCGImage(solidPixels(3, 3, kOpaqueBlue));
    picture->addRepresentation(NSBitmapImageRep::initWithCGImage(second.get()));
    const CFRef<CGImage> image = CGImageFromQVImage(picture.get());
    ASSERT_TRUE(image);
    expectBitmapsEqual(pixelsOf(image.get()), makePixels(4, 2, gradientPixel));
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
    CGImageRef created = CGImageCreateWithPremultipliedARGB(1, 1, {255, 1, 2, 3});
    const CFRef<CGImage> held = CGImageReturnAutoreleased(created);
    EXPECT_EQ(held.get(), created);
    CGImageRelease(created);  // the caller's own reference; the handle's stays
    EXPECT_EQ(pixelsOf(held.get()).at(0, 0), (RGBA{1, 2, 3, 255}));
    EXPECT_FALSE(CGImageReturnAutoreleased(nullptr));
}

}  // namespace
