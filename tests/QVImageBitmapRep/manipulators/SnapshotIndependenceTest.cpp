// A rep's snapshot reads the rep's buffer until the rep is next written: whatever
// changes the rep afterwards, through any of its operations or straight through its
// context, the snapshot and the pictures made from it keep what they showed, and the
// rep comes out as it would with no snapshot held.

#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

using namespace bitmaptest;

namespace {

struct RepWrite {
    const char* name;
    std::function<void(QVImageBitmapRep&)> write;
};

void PrintTo(const RepWrite& c, std::ostream* os) { *os << c.name; }

const RepWrite kRepWrites[] = {
    {"setRawPixel", [](QVImageBitmapRep& r) { const std::uint8_t p[4] = {1, 2, 3, 4}; r.setRawPixel(p, {3, 2}); }},
    {"setPixel", [](QVImageBitmapRep& r) { r.setPixel(BMPixelMake(0.2, 0.4, 0.6, 0.8), {0, 0}); }},
    {"invertColors", [](QVImageBitmapRep& r) { r.invertColors(); }},
    {"setBrightness", [](QVImageBitmapRep& r) { r.setBrightness(1.4); }},
    {"setQuality", [](QVImageBitmapRep& r) { r.setQuality(0.5); }},
    {"setSize", [](QVImageBitmapRep& r) { r.setSize({7, 5}); }},
    {"setSizeFittingFrame", [](QVImageBitmapRep& r) { r.setSizeFittingFrame({30, 9}); }},
    {"cropFrame", [](QVImageBitmapRep& r) { r.cropFrame(CGRectMake(2, 1, 9, 6)); }},
    {"cropTopEllipse", [](QVImageBitmapRep& r) { r.cropTopEllipse(CGRectMake(0, 0, 17, 11)); }},
    {"rotate", [](QVImageBitmapRep& r) { r.rotate(30); }},
    {"rotateQuarter", [](QVImageBitmapRep& r) { r.rotate(90); }},
    {"drawImage", [](QVImageBitmapRep& r) {
         const CFRef<CGImage> other = makeCGImage(solidPixels(3, 3, kOpaqueRed));
         r.drawImage(other.get(), CGRectMake(1, 1, 6, 4));
     }},
    {"drawItsOwnSnapshot", [](QVImageBitmapRep& r) { r.drawImage(r.CGImage().get(), CGRectMake(3, -2, 17, 11)); }},
    {"drawEllipseInFrame", [](QVImageBitmapRep& r) {
         const CFRef<CGColor> blue = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(0, 0, 1, 1));
         r.drawEllipseInFrame(CGRectMake(0, 0, 10, 8), blue.get());
     }},
    {"clearThroughTheContext", [](QVImageBitmapRep& r) {
         CGContextClearRect(r.context(), CGRectMake(0, 0, 5, 5));
         r.setNeedsUpdate(true);
     }},
    {"writeThroughTheDataPointer", [](QVImageBitmapRep& r) {
         auto* data = static_cast<std::uint8_t*>(CGBitmapContextGetData(r.context()));
         data[0] = 0, data[5] = 7;
         r.setNeedsUpdate(true);
     }},
    {"copyThenChangeTheCopy", [](QVImageBitmapRep& r) { r.copyWithZone()->invertColors(); }},
};

// How the rep got its pixels: drawn pixel by pixel into its own buffer, or from a
// picture, whose pixels it reads until it is first written, directly, through a copy,
// or from a picture that is itself another rep's snapshot, which that rep then changes.
enum class Origin { ownBuffer, picture, copyOfPictureRep, otherRepsSnapshot };

void PrintTo(Origin origin, std::ostream* os)
{
    static const char* const names[] = {"ownBuffer", "picture", "copyOfPictureRep", "otherRepsSnapshot"};
    *os << names[static_cast<int>(origin)];
}

struct Made {
    std::shared_ptr<QVImageBitmapRep> rep;
    std::shared_ptr<NSImage> picture;  // the picture it came from, if any
};

Made makeFrom(Origin origin, const Pixels& source)
{
    switch (origin) {
    case Origin::ownBuffer: return {makeRep(source), nullptr};
    case Origin::picture: {
        auto picture = makeNSImage(source);
        return {QVImageBitmapRep::initWithImage(picture.get()), picture};
    }
    case Origin::copyOfPictureRep: {
        auto picture = makeNSImage(source);
        return {QVImageBitmapRep::initWithImage(picture.get())->copyWithZone(), picture};
    }
    case Origin::otherRepsSnapshot: {
        const auto other = makeRep(source);
        auto picture = other->image();
        auto rep = QVImageBitmapRep::initWithImage(picture.get());
        other->invertColors();
        other->drawImage(other->CGImage().get(), CGRectMake(2, 2, 5, 5));
        return {rep, picture};
    }
    }
    return {};
}

class SnapshotIndependenceTest : public ::testing::TestWithParam<std::tuple<RepWrite, Origin>> {};

TEST_P(SnapshotIndependenceTest, SnapshotAndPicturesKeepWhatTheyShowed)
{
    const auto& [write, origin] = GetParam();
    const Pixels source = makePixels(17, 11, translucentGradientPixel);
    const Made made = makeFrom(origin, source);
    QVImageBitmapRep& rep = *made.rep;
    auto alone = makeRep(source);
    ASSERT_TRUE(bitmapsEqual(pixelsOf(rep), source));
    const CFRef<CGImage> snapshot = rep.CGImage();
    const auto picture = rep.image();
    write.write(rep);
    write.write(*alone);

    EXPECT_TRUE(bitmapsEqual(pixelsOf(snapshot.get()), source));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(picture->representations().front()->CGImage()), source));
    if (made.picture) {
        EXPECT_TRUE(bitmapsEqual(pixelsOf(made.picture->representations().front()->CGImage()), source));
    }
    EXPECT_TRUE(bitmapsEqual(pixelsOf(rep), pixelsOf(*alone)));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(rep.CGImage().get()), pixelsOf(rep)));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<RepWrite, Origin>>& info)
{
    static const char* const origins[] = {"OwnBuffer", "Picture", "CopyOfPictureRep", "OtherRepsSnapshot"};
    return std::string(std::get<0>(info.param).name) + "_" + origins[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryWritePath, SnapshotIndependenceTest,
                         ::testing::Combine(::testing::ValuesIn(kRepWrites),
                                            ::testing::Values(Origin::ownBuffer, Origin::picture,
                                                              Origin::copyOfPictureRep, Origin::otherRepsSnapshot)),
                         caseName);

// A rep made from a picture reads it until it is written: the picture's raster image
// is its snapshot, and a copy of the rep holds the same pixels too.
TEST(SnapshotIndependenceTest, RepFromAPictureHoldsThePictureUntilWritten)
{
    const Pixels source = makePixels(6, 4, gradientPixel);
    const auto picture = makeNSImage(source);
    CGImageRef raster = picture->representations().front()->CGImage();
    auto rep = QVImageBitmapRep::initWithImage(picture.get());
    EXPECT_EQ(rep->CGImage().get(), raster);
    EXPECT_EQ(rep->copyWithZone()->CGImage().get(), raster);
    rep->invertColors();
    EXPECT_NE(rep->CGImage().get(), raster);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(raster), source));
}

TEST(SnapshotIndependenceTest, SnapshotOutlivesTheRep)
{
    const Pixels source = makePixels(9, 4, gradientPixel);
    CFRef<CGImage> snapshot;
    std::shared_ptr<NSImage> picture;
    {
        auto rep = makeRep(source);
        snapshot = rep->CGImage();
        picture = rep->image();
    }
    EXPECT_TRUE(bitmapsEqual(pixelsOf(snapshot.get()), source));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(picture->representations().front()->CGImage()), source));
}

TEST(SnapshotIndependenceTest, CopyIsIndependentOfItsSourceBothWays)
{
    const Pixels source = makePixels(6, 5, translucentGradientPixel);
    auto rep = makeRep(source);
    auto copy = rep->copyWithZone();
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*copy), source));
    copy->invertColors();
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
    const Pixels inverted = pixelsOf(*copy);
    rep->setBrightness(0.5);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*copy), inverted));
}

}  // namespace
