/*
 * Checks the rep as its users see it: made from a size or an image, turned into a picture, and
 * copied. It also covers the list of manipulators that carry out its operations. The list stays
 * empty until an operation needs it or generateBaseClasses is called, and each manipulator points
 * back to the rep and works on that rep's bitmap. Pictures and copies must stay independent of
 * later changes to the rep.
 */
#include "QVImageBitmapRep/QVImageBitmapRep.h"

#include "QVImageBitmapRep/BitmapCropManipulator.h"
#include "QVImageBitmapRep/BitmapDrawManipulator.h"
#include "QVImageBitmapRep/BitmapRotationManipulator.h"
#include "QVImageBitmapRep/BitmapScaleManipulator.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

using namespace bitmaptest;

// Checks the number and order of the manipulators, on which the tests rely when they pick the
// scale manipulator by index 1.
void expectManipulatorList(const QVImageBitmapRep& rep)
{
    const auto& list = rep.baseClasses();
    // Must come before the indexed reads; on failure it returns from this helper and so skips
    // them.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(dynamic_cast<const BitmapCropManipulator*>(list[0].get()));
    EXPECT_TRUE(dynamic_cast<const BitmapScaleManipulator*>(list[1].get()));
    EXPECT_TRUE(dynamic_cast<const BitmapRotationManipulator*>(list[2].get()));
    EXPECT_TRUE(dynamic_cast<const BitmapDrawManipulator*>(list[3].get()));
    // A pointer to some other rep would make the operations change the wrong bitmap.
    for (const auto& manipulator : list) EXPECT_EQ(manipulator->bitmapContext(), &rep);
}

TEST(QVImageBitmapRepTest, ManipulatorListIsMadeOnFirstNeedInItsOrder)
{
    const auto rep = makeRep(4, 4, gradientPixel);
    EXPECT_TRUE(rep->baseClasses().empty());
    rep->setSize({2, 2});
    expectManipulatorList(*rep);
    // Held as a shared pointer, so the old object stays alive and an equal pointer later can only
    // mean the same manipulator.
    const auto scale = rep->baseClasses()[1];
    rep->setSize({3, 3});
    EXPECT_EQ(rep->baseClasses()[1], scale) << "the list is made once";
}

TEST(QVImageBitmapRepTest, GenerateBaseClassesReplacesTheList)
{
    const auto rep = makeRep(2, 2, gradientPixel);
    rep->generateBaseClasses();
    // A weak pointer, because a shared one would itself keep the old manipulator alive and the
    // expiry check could not pass.
    const std::weak_ptr<BitmapContextManipulator> first = rep->baseClasses()[0];
    rep->generateBaseClasses();
    expectManipulatorList(*rep);
    EXPECT_TRUE(first.expired()) << "the old list goes with its manipulators";
}

TEST(QVImageBitmapRepTest, ManipulatorHandsRepOperationsBack)
{
    const auto rep = makeRep(3, 2, gradientPixel);
    // The list is empty on a new rep, so it has to be made before index 1 is read.
    rep->generateBaseClasses();
    BitmapContextManipulator& manipulator = *rep->baseClasses()[1];
    EXPECT_TRUE(BMPointEquals(manipulator.bitmapSize(), {3, 2}));
    EXPECT_EQ(manipulator.context(), rep->context());
    // Both calls must return the one cached snapshot, so the manipulator keeps no image of its
    // own.
    EXPECT_EQ(manipulator.CGImage().get(), rep->CGImage().get());
    const std::uint8_t source[4] = {1, 2, 3, 4};
    manipulator.setRawPixel(source, {2, 1});
    std::uint8_t dest[4];
    manipulator.getRawPixel(dest, {2, 1});
    EXPECT_EQ((RGBA{dest[0], dest[1], dest[2], dest[3]}), (RGBA{1, 2, 3, 4}));
    EXPECT_EQ(rawPixel(*rep, 2, 1), (RGBA{1, 2, 3, 4}));
    // The pixel write above has set the rep's flag; clearing it through the manipulator must show
    // on the rep.
    manipulator.setNeedsUpdate(false);
    EXPECT_FALSE(rep->needsUpdate());
}

struct CGSizeCase {
    const char* name;
    CGSize size;
    BMPoint expected;  // {0, 0}: no rep
};

void PrintTo(const CGSizeCase& c, std::ostream* out) { *out << c.name; }

class RepWithCGSizeTest : public ::testing::TestWithParam<CGSizeCase> {};

TEST_P(RepWithCGSizeTest, RoundsEachSideAndRefusesZero)
{
    const CGSizeCase c = GetParam();
    const auto rep = QVImageBitmapRep::imageBitmapRepWithCGSize(c.size);
    // An expected width of 0 stands for "no rep", and returning here avoids dereferencing a null
    // pointer.
    if (c.expected.x == 0) {
        EXPECT_FALSE(rep);
        return;
    }
    ASSERT_TRUE(rep);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), c.expected));
    expectBitmapsEqual(pixelsOf(*rep), solidPixels(c.expected.x, c.expected.y, kTransparent));
}

// -0.4 rounds to minus zero, which compares equal to zero and so has to be refused like 0. In
// JustBelowHalf 1.49 goes down to 1 while 7.5 goes up to 8.
INSTANTIATE_TEST_SUITE_P(Cases, RepWithCGSizeTest,
                         ::testing::Values(CGSizeCase{"WidthRoundsToZero", {0.4, 10}, {0, 0}},
                                           CGSizeCase{"HeightRoundsToMinusZero", {10, -0.4}, {0, 0}},
                                           CGSizeCase{"HalvesRoundUp", {2.5, 2.5}, {3, 3}},
                                           CGSizeCase{"JustBelowHalf", {1.49, 7.5}, {1, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QVImageBitmapRepTest, RepFromImageHoldsThePictureAtItsPixelSize)
{
    const Pixels pixels = makePixels(6, 3, translucentGradientPixel);
    // 3 × 1.5 points hold 6 × 3 pixels, and the pixels decide the size of the rep.
    const auto rep = QVImageBitmapRep::imageBitmapRepWithImage(makeNSImage(pixels, CGSizeMake(3, 1.5)).get());
    ASSERT_TRUE(rep);
    expectBitmapsEqual(pixelsOf(*rep), pixels);
}

TEST(QVImageBitmapRepTest, ImageIsASnapshotWithPointsEqualToPixels)
{
    const auto rep = makeRep(5, 3, gradientPixel);
    const auto picture = rep->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size().width, 5);
    EXPECT_EQ(picture->size().height, 3);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Written after the picture was made, so the old colour in the rebuilt rep shows that the
    // picture has its own pixels.
    rep->setRawPixel(white, {0, 0});
    const auto rebuilt = QVImageBitmapRep::initWithImage(picture.get());
    EXPECT_EQ(rawPixel(*rebuilt, 0, 0), gradientPixel(0, 0)) << "later changes must not reach the picture";
}

TEST(QVImageBitmapRepTest, ImageOfARepWithoutBitmapIsNone)
{
    const auto rep = makeRep(2, 2, gradientPixel);
    // Without a bitmap there is no snapshot to build a picture from, so image() has to return
    // none.
    rep->setContext(ARGBContext());
    EXPECT_FALSE(rep->image());
}

TEST(QVImageBitmapRepTest, CopyIsIndependentWithTheSamePixels)
{
    const Pixels pixels = makePixels(256, 256, translucentGradientPixel);
    const auto original = makeRep(pixels);
    // Fills the original's list first; otherwise an empty list on the copy would show nothing.
    original->generateBaseClasses();
    const auto copy = original->copyWithZone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_NE(copy->context(), original->context());
    EXPECT_TRUE(copy->baseClasses().empty()) << "the list is not copied";
    // The copy starts with the flag set, so its first CGImage call takes a snapshot of the copied
    // pixels.
    EXPECT_TRUE(copy->needsUpdate());
    expectBitmapsEqual(pixelsOf(*copy), pixels);
    expectBitmapsEqual(pixelsOf(copy->CGImage().get()), pixels);

    const std::uint8_t black[4] = {0, 0, 0, 255};
    // Each side is written at its own point and the other side is then read there, so a shared
    // buffer would show in either direction.
    copy->setRawPixel(black, {10, 20});
    original->setRawPixel(black, {30, 40});
    EXPECT_EQ(rawPixel(*original, 10, 20), pixels.at(10, 20));
    EXPECT_EQ(rawPixel(*copy, 30, 40), pixels.at(30, 40));
    // Resizing replaces the copy's context, which must not reach the original either.
    copy->setSize({3, 3});
    EXPECT_TRUE(BMPointEquals(original->bitmapSize(), {256, 256}));
}

TEST(QVImageBitmapRepTest, CopyOfARepWithoutBitmapIsNone)
{
    const auto rep = QVImageBitmapRep::initWithImage(NSImage::init().get());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rep->copyWithZone());
    // Silence shows that the missing bitmap is noticed before a context of size zero is asked for,
    // which the creator would report.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
