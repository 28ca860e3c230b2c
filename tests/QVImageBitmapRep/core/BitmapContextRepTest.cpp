/*
 * Checks the rep that pairs an ARGB bitmap context with a cached CGImage snapshot. The tests make
 * a rep from a size or a picture, change it through raw pixels or a handed-over context, then
 * compare the buffer, the snapshot and the needsUpdate flag. The flag ties these together: a pixel
 * write or a new context sets it, and the next CGImage call takes a fresh snapshot and clears it.
 * A rep may also exist without a bitmap; it then reports size {0, 0}, has neither context nor
 * image, and raises on pixel access.
 */
#include "QVImageBitmapRep/BitmapContextRep.h"

#include "QVImageBitmapRep/CGContextCreator.h"
#include "support/BitmapTestSupport.h"
#include "platform/foundation/NSAssertionHandler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace bitmaptest;

// Copies the context's memory as it lies, so a test sees the stored ARGB order and not the RGBA
// order of getRawPixel. The length counts four bytes a pixel and no row padding: a 2 × 2 rep gives
// 16 bytes.
std::vector<std::uint8_t> bufferBytes(BitmapContextRep& rep)
{
    const BMPoint size = rep.bitmapSize();
    const auto* bytes = static_cast<const std::uint8_t*>(CGBitmapContextGetData(rep.context()));
    return {bytes, bytes + size.x * size.y * 4};
}

TEST(BitmapContextRepTest, ZeroSideGivesNoRep)
{
    // One zero side is enough to get a null pointer back, which differs from the live but empty
    // rep that a negative side gives.
    EXPECT_FALSE(BitmapContextRep::initWithSize({0, 5}));
    EXPECT_FALSE(BitmapContextRep::initWithSize({3, 0}));
    EXPECT_FALSE(BitmapContextRep::initWithSize({0, 0}));
}

TEST(BitmapContextRepTest, SizeTheCreatorRefusesGivesARepWithoutBitmap)
{
    ::testing::internal::CaptureStderr();
    // -2 is not zero, so the size gets past the zero check and is refused only by the context
    // creator. Its message on stderr is captured to keep the test output quiet.
    const auto rep = BitmapContextRep::initWithSize({-2, 5});
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(rep);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
    EXPECT_FALSE(rep->context());
    EXPECT_FALSE(rep->CGImage());
}

TEST(BitmapContextRepTest, NewRepIsTransparentWithASnapshotTaken)
{
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    ASSERT_TRUE(rep);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {2, 2}));
    // The flag is clear before the test has asked for an image, so creation itself took the first
    // snapshot.
    EXPECT_FALSE(rep->needsUpdate());
    expectBitmapsEqual(pixelsOf(*rep), solidPixels(2, 2, kTransparent));
    const CFRef<CGImage> snapshot = rep->CGImage();
    ASSERT_TRUE(snapshot);
    expectBitmapsEqual(pixelsOf(snapshot.get()), solidPixels(2, 2, kTransparent));
}

TEST(BitmapContextRepTest, RawPixelsAreReorderedBetweenRGBAAndMemoryARGB)
{
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    // Taken before the write, so that there is a cached image which the write has to make stale.
    const CFRef<CGImage> before = rep->CGImage();
    const std::uint8_t source[4] = {10, 20, 30, 255};
    rep->setRawPixel(source, {1, 0});
    // Pixel (1, 0) starts at byte 4, and its RGBA source 10, 20, 30, 255 is stored there as 255,
    // 10, 20, 30.
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 255, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bufferBytes(*rep), expected);
    EXPECT_EQ(rawPixel(*rep, 1, 0), (RGBA{10, 20, 30, 255}));
    EXPECT_TRUE(rep->needsUpdate());
    const CFRef<CGImage> after = rep->CGImage();
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(pixelsOf(after.get()).at(1, 0), (RGBA{10, 20, 30, 255}));
    // The earlier snapshot is still alive and still shows the old content.
    EXPECT_EQ(pixelsOf(before.get()).at(1, 0), kTransparent);
}

TEST(BitmapContextRepTest, RawPixelBytesAreStoredUnchangedEvenWhenNotPremultiplied)
{
    const auto rep = BitmapContextRep::initWithSize({1, 1});
    // Red 200 is above alpha 40, which no premultiplied colour can have. A path that clamped or
    // multiplied the components would change these bytes.
    const std::uint8_t source[4] = {200, 100, 50, 40};
    rep->setRawPixel(source, {0, 0});
    EXPECT_EQ(rawPixel(*rep, 0, 0), (RGBA{200, 100, 50, 40}));
}

struct OutsideCase {
    const char* name;
    BMPoint point;
    bool xFails;  // which of the two checks refuses it
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const OutsideCase& c, std::ostream* out) { *out << c.name; }

class PointOutsideTest : public ::testing::TestWithParam<OutsideCase> {};

// The line of the check that refuses `point`, and the failure's other fields checked.
std::optional<int> failingLine(const std::function<void()>& access, const char* method)
{
    // Only the expected exception type is caught; another type leaves the helper and fails the
    // test.
    try {
        access();
    } catch (const NSInternalInconsistencyException& failure) {
        EXPECT_EQ(failure.description(), "Point must be within bitmap.");
        EXPECT_EQ(failure.method(), method);
        EXPECT_EQ(failure.file(), "BitmapContextRep");
        return failure.line();
    }
    // An empty result means that nothing was raised, so callers must test it before they
    // dereference.
    return std::nullopt;
}

// The order of the checks is proved without fixed line numbers. The line that refuses the point
// must equal the one for a point outside in x alone or in y alone, and differ from the other. So
// {5, -3} must fail on the same line as {2, 0}, not on that of {0, 2}.
TEST_P(PointOutsideTest, RaisesAndChangesNothing)
{
    const OutsideCase c = GetParam();
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    (void)rep->CGImage();
    const std::vector<std::uint8_t> before = bufferBytes(*rep);
    // Four distinct values, so that even a partial copy made before the exception would show.
    std::uint8_t dest[4] = {1, 2, 3, 4};
    const std::uint8_t source[4] = {9, 9, 9, 9};
    // On a 2 × 2 bitmap each of these points breaks exactly one bound, and by the smallest step:
    // index 2 where 1 is the last.
    const BMPoint xOutside{2, 0}, yOutside{0, 2};

    for (const char* method : {"getRawPixel:atPoint:", "setRawPixel:atPoint:"}) {
        const bool reading = std::string(method) == "getRawPixel:atPoint:";
        auto accessAt = [&](BMPoint p) {
            // The point is captured by value because accessAt's parameter is gone by the time the
            // returned lambda runs. The references go to locals of the test, which live longer.
            return [&, p] { reading ? rep->getRawPixel(dest, p) : rep->setRawPixel(source, p); };
        };
        const auto line = failingLine(accessAt(c.point), method);
        // Has to stop the test here, since the next lines dereference the result.
        ASSERT_TRUE(line) << method << " did not raise";
        EXPECT_EQ(*line, *failingLine(accessAt(c.xFails ? xOutside : yOutside), method)) << method;
        EXPECT_NE(*line, *failingLine(accessAt(c.xFails ? yOutside : xOutside), method)) << method;
    }
    EXPECT_EQ(bufferBytes(*rep), before);
    EXPECT_EQ((RGBA{dest[0], dest[1], dest[2], dest[3]}), (RGBA{1, 2, 3, 4}));
    EXPECT_FALSE(rep->needsUpdate());
}

// FarOutside uses the ends of the 64-bit range. Cut down to 32 bits its x would become 0 and pass,
// and the y check would refuse the point instead, so the case also catches a narrowing check.
INSTANTIATE_TEST_SUITE_P(Cases, PointOutsideTest,
                         ::testing::Values(OutsideCase{"RightOfBitmap", {2, 0}, true},
                                           OutsideCase{"LeftOfBitmap", {-1, 0}, true},
                                           OutsideCase{"BelowBitmap", {0, 2}, false},
                                           OutsideCase{"AboveBitmap", {1, -1}, false},
                                           OutsideCase{"BothOutsideTestsXFirst", {5, -3}, true},
                                           OutsideCase{"FarOutside", {INT64_MIN, INT64_MAX}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapContextRepTest, EveryPixelAccessFailsWithoutABitmap)
{
    // A picture with no representation yields a rep of size {0, 0}, in which even the point {0, 0}
    // lies outside.
    const auto rep = BitmapContextRep::initWithImage(NSImage::init().get());
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
    EXPECT_FALSE(rep->CGImage());
    std::uint8_t dest[4];
    EXPECT_THROW(rep->getRawPixel(dest, {0, 0}), NSInternalInconsistencyException);
    EXPECT_THROW(rep->setRawPixel(dest, {0, 0}), NSInternalInconsistencyException);
}

TEST(BitmapContextRepTest, SnapshotIsCachedUntilTheBitmapChanges)
{
    const auto rep = BitmapContextRep::initWithSize({3, 2});
    const CFRef<CGImage> first = rep->CGImage();
    EXPECT_EQ(rep->CGImage().get(), first.get());
    // Clearing the flag must keep the cached image; only setting it makes the next CGImage call
    // build a new one.
    rep->setNeedsUpdate(false);
    EXPECT_EQ(rep->CGImage().get(), first.get());
    rep->setNeedsUpdate(true);
    const CFRef<CGImage> second = rep->CGImage();
    EXPECT_NE(second.get(), first.get());
    EXPECT_FALSE(rep->needsUpdate());
    EXPECT_EQ(rep->CGImage().get(), second.get());
}

TEST(BitmapContextRepTest, SettingTheHeldContextDoesNothingAtAll)
{
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    const CFRef<CGImage> snapshot = rep->CGImage();
    CGContextRef held = rep->context();
    // Handing back the pointer already held must change nothing. A rep that first released its old
    // context would free the very buffer it is about to keep.
    rep->setContext(takeOverBuffer, held);
    EXPECT_EQ(rep->context(), held);
    EXPECT_FALSE(rep->needsUpdate());
    EXPECT_EQ(rep->CGImage().get(), snapshot.get());
    // Repeated with the flag set, to show that the call leaves the flag alone and does not just
    // happen to clear it.
    rep->setNeedsUpdate(true);
    rep->setContext(takeOverBuffer, held);
    EXPECT_TRUE(rep->needsUpdate());
    // The buffer is still the rep's: writing and reading it is sound.
    EXPECT_EQ(rawPixel(*rep, 1, 1), kTransparent);
}

TEST(BitmapContextRepTest, HandOverOfAnotherContextReplacesSizeBufferAndPicture)
{
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    const CFRef<CGImage> old = rep->CGImage();
    ARGBContext replacement = CGContextCreator::newARGBBitmapContextWithSize(CGSizeMake(3, 1));
    const std::uint8_t greenARGB[4] = {255, 0, 255, 0};
    // Offset 8 is pixel 2 of the only row, at four bytes a pixel.
    std::memcpy(static_cast<std::uint8_t*>(CGBitmapContextGetData(replacement.get())) + 8, greenARGB, 4);
    // Remembered before the move, because the wrapper no longer holds the context afterwards.
    CGContextRef handed = replacement.get();
    rep->setContext(std::move(replacement));
    EXPECT_EQ(rep->context(), handed);
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {3, 1}));
    EXPECT_TRUE(rep->needsUpdate());
    const CFRef<CGImage> now = rep->CGImage();
    expectBitmapsEqual(pixelsOf(now.get()), makePixels(3, 1, [](std::int64_t x, std::int64_t) {
                           return x == 2 ? kOpaqueGreen : kTransparent;
                       }));
    // The earlier snapshot must keep its own pixels although the buffer it was taken from has been
    // replaced.
    expectBitmapsEqual(pixelsOf(old.get()), solidPixels(2, 2, kTransparent));
}

TEST(BitmapContextRepTest, RawContextHandOverTakesTheBufferOver)
{
    const auto rep = BitmapContextRep::initWithSize({2, 2});
    ARGBContext replacement = CGContextCreator::newARGBBitmapContextWithSize(CGSizeMake(4, 4));
    // Without this call the wrapper, when reset below, would free the buffer while the rep still
    // reads it.
    replacement.disownBuffer();  // the rep frees it from now on
    rep->setContext(takeOverBuffer, replacement.get());
    replacement = ARGBContext();  // the caller's own reference goes; the rep keeps its own
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {4, 4}));
    // Reads the last pixel of the 4 × 4 buffer once the wrapper is gone.
    EXPECT_EQ(rawPixel(*rep, 3, 3), kTransparent);
}

TEST(BitmapContextRepTest, NoContextLeavesTheRepWithoutBitmap)
{
    // A null raw pointer and an empty wrapper go through different overloads but must leave the
    // rep in the same state.
    const std::function<void(BitmapContextRep&)> roads[] = {
        [](BitmapContextRep& rep) { rep.setContext(takeOverBuffer, nullptr); },
        [](BitmapContextRep& rep) { rep.setContext(ARGBContext()); },
    };
    for (const auto& giveNoContext : roads) {
        const auto rep = BitmapContextRep::initWithSize({2, 2});
        const CFRef<CGImage> old = rep->CGImage();
        giveNoContext(*rep);
        EXPECT_FALSE(rep->context());
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
        EXPECT_FALSE(rep->CGImage());
        // The image the caller holds survives the loss of the rep's bitmap.
        EXPECT_EQ(CGImageGetWidth(old.get()), 2u);
    }
}

TEST(BitmapContextRepTest, RepFromAPictureHoldsItsPixels)
{
    const Pixels pixels = makePixels(5, 4, translucentGradientPixel);
    // The picture measures 2.5 × 2 points for 5 × 4 pixels; the rep must take its size from the
    // pixels.
    const auto rep = BitmapContextRep::initWithImage(makeNSImage(pixels, CGSizeMake(2.5, 2)).get());
    EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {5, 4}));
    EXPECT_FALSE(rep->needsUpdate());
    expectBitmapsEqual(pixelsOf(*rep), pixels);
    expectBitmapsEqual(pixelsOf(rep->CGImage().get()), pixels);
}

TEST(BitmapContextRepTest, PictureThatCannotBeConvertedGivesARepWithoutBitmap)
{
    ::testing::internal::CaptureStderr();
    // The second entry is an empty pointer, so initWithImage is also called with nullptr and must
    // still return a rep.
    for (const std::shared_ptr<NSImage>& picture : {NSImage::init(), std::shared_ptr<NSImage>()}) {
        const auto rep = BitmapContextRep::initWithImage(picture.get());
        ASSERT_TRUE(rep);
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), {0, 0}));
        EXPECT_FALSE(rep->CGImage());
    }
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
