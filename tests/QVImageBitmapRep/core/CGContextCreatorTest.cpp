/*
 * Checks how ARGB bitmap contexts are made from a size or from an image, and how the wrapper that
 * owns them behaves. The size cases cover rounding, the limits and the zeroed buffer; the image
 * cases read the memory to check byte and row order. A refused request gives an empty wrapper and
 * a message on stderr. The last test follows one context as it moves between wrappers.
 */
#include "QVImageBitmapRep/CGContextCreator.h"

#include "support/BitmapTestSupport.h"
#include "platform/graphics/CGBitmapContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace bitmaptest;

struct SizeCase {
    const char* name;
    double width, height;
    std::size_t expectedWidth, expectedHeight;  // 0 × 0: no context
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class ContextWithSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ContextWithSizeTest, RoundsEachSideOrRefusesTheSize)
{
    const SizeCase c = GetParam();
    ::testing::internal::CaptureStderr();
    const ARGBContext context = CGContextCreator::newARGBBitmapContextWithSize(CGSizeMake(c.width, c.height));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // A zero expected width marks the whole case as refused. The early return keeps the reads
    // below away from a context that does not exist.
    if (c.expectedWidth == 0) {
        EXPECT_FALSE(context);
        EXPECT_NE(messages.find("Failed to create bitmap!"), std::string::npos) << messages;
        return;
    }
    ASSERT_TRUE(context);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(CGBitmapContextGetWidth(context.get()), c.expectedWidth);
    EXPECT_EQ(CGBitmapContextGetHeight(context.get()), c.expectedHeight);
    // Rows must follow each other without padding, since the byte count below steps through the
    // buffer as one block.
    EXPECT_EQ(CGBitmapContextGetBytesPerRow(context.get()), 4 * c.expectedWidth);
    const auto* bytes = static_cast<const std::uint8_t*>(CGBitmapContextGetData(context.get()));
    const std::size_t count = 4 * c.expectedWidth * c.expectedHeight;
    std::size_t nonZero = 0;
    // Each comparison adds 0 or 1, so a dirty buffer gives one failure with a count and not one
    // per byte.
    for (std::size_t i = 0; i < count; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(nonZero, 0u) << "a new context must be transparent black";
}

// Comparisons with NaN are false, so a check written as "side below 1" would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Halves round away from zero, so 2.5 × 0.5 becomes 3 × 1 while 0.49 becomes 0 and is refused.
// 536870912 × 4 is 2147483648, one more than a signed 32-bit row length can hold. At 23171 × 23171
// a row takes only 92684 bytes, but the total is too large.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContextWithSizeTest,
    ::testing::Values(SizeCase{"Fractional", 10.5, 3.2, 11, 3}, SizeCase{"Halves", 2.5, 0.5, 3, 1},
                      SizeCase{"Whole", 256, 256, 256, 256}, SizeCase{"WidthRoundsToZero", 0.49, 10, 0, 0},
                      SizeCase{"HeightZero", 10, 0, 0, 0}, SizeCase{"Negative", -3, 4, 0, 0},
                      SizeCase{"NegativeHeight", 4, -0.6, 0, 0}, SizeCase{"NotANumber", kNaN, 4, 0, 0},
                      SizeCase{"Infinite", std::numeric_limits<double>::infinity(), 1, 0, 0},
                      SizeCase{"RowBytesBeyond32Bits", 536870912, 1, 0, 0},
                      SizeCase{"ByteCountBeyond32Bits", 23171, 23171, 0, 0},
                      SizeCase{"FarBeyond", 1e20, 1e20, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ImageCase {
    const char* name;
    RGBA source;    // raw pixel of the raster image
    RGBA expected;  // raw pixel of the context
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class ContextWithImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ContextWithImageTest, HoldsThePictureInARGBMemoryOrder)
{
    const ImageCase c = GetParam();
    const CFRef<CGImage> image = makeCGImage(solidPixels(1, 1, c.source));
    ASSERT_TRUE(image);
    const ARGBContext context = CGContextCreator::newARGBBitmapContextWithImage(image.get());
    ASSERT_TRUE(context);
    const auto* argb = static_cast<const std::uint8_t*>(CGBitmapContextGetData(context.get()));
    // Alpha comes first in memory, so byte 0 moves to the end to form an RGBA value.
    EXPECT_EQ((RGBA{argb[1], argb[2], argb[3], argb[0]}), c.expected);
}

// HalfWhite is white at alpha 128, already premultiplied. Multiplying it once more would give
// about 64 per component, so the case shows that drawing leaves the values alone.
INSTANTIATE_TEST_SUITE_P(Cases, ContextWithImageTest,
                         ::testing::Values(ImageCase{"OpaqueRed", kOpaqueRed, kOpaqueRed},
                                           ImageCase{"HalfWhite", {128, 128, 128, 128}, {128, 128, 128, 128}},
                                           ImageCase{"Transparent", kTransparent, kTransparent}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContextWithImageTest, HasTheImagesSizeAndTopRowFirst)
{
    // Unequal sides show up a swap of width and height, and the pixel comparison at the end shows
    // a picture stored upside down.
    const Pixels pixels = makePixels(7, 5, translucentGradientPixel);
    const CFRef<CGImage> image = makeCGImage(pixels);
    const ARGBContext context = CGContextCreator::newARGBBitmapContextWithImage(image.get());
    ASSERT_TRUE(context);
    EXPECT_EQ(CGBitmapContextGetWidth(context.get()), 7u);
    EXPECT_EQ(CGBitmapContextGetHeight(context.get()), 5u);
    // The create function returns a reference the caller owns; adopt takes it over without adding
    // another, so it is released once.
    const CFRef<CGImage> snapshot = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(context.get()));
    expectBitmapsEqual(pixelsOf(snapshot.get()), pixels);
}

TEST(ContextWithImageTest, NoImageGivesNoContext)
{
    ::testing::internal::CaptureStderr();
    // A missing image ends like a refused size, with the same message and an empty wrapper.
    EXPECT_FALSE(CGContextCreator::newARGBBitmapContextWithImage(nullptr));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to create bitmap!"), std::string::npos);
}

TEST(ARGBContextTest, HandsOverItsContextAndBufferWhenMoved)
{
    ARGBContext first = CGContextCreator::newARGBBitmapContextWithSize(CGSizeMake(3, 3));
    // Kept for comparison, as the first wrapper no longer gives the pointer after the move.
    CGContextRef context = first.get();
    ARGBContext second = std::move(first);
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): moved-from state is part of the contract
    EXPECT_EQ(second.get(), context);
    // Assigns to a wrapper that still owns a context, the case in which the previous one has to be
    // released on the way.
    second = CGContextCreator::newARGBBitmapContextWithSize(CGSizeMake(2, 2));
    EXPECT_EQ(CGBitmapContextGetWidth(second.get()), 2u);  // the 3 × 3 one went without a leak
}

}  // namespace
