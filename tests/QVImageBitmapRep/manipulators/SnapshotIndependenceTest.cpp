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

using namespace bitmaptest;

namespace {

struct RepWrite {
    const char* name;
    std::function<void(QVImageBitmapRep&)> write;
};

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

class SnapshotIndependenceTest : public ::testing::TestWithParam<RepWrite> {};

TEST_P(SnapshotIndependenceTest, SnapshotAndPictureKeepWhatTheyShowed)
{
    const Pixels source = makePixels(17, 11, translucentGradientPixel);
    auto rep = makeRep(source), alone = makeRep(source);
    const CFRef<CGImage> snapshot = rep->CGImage();
    const auto picture = rep->image();
    GetParam().write(*rep);
    GetParam().write(*alone);

    EXPECT_TRUE(bitmapsEqual(pixelsOf(snapshot.get()), source));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(picture->representations().front()->CGImage()), source));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), pixelsOf(*alone)));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(rep->CGImage().get()), pixelsOf(*rep)));
}

INSTANTIATE_TEST_SUITE_P(EveryWritePath, SnapshotIndependenceTest, ::testing::ValuesIn(kRepWrites),
                         [](const auto& info) { return std::string(info.param.name); });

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
