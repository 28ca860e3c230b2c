/*
 * Checks that a bitmap representation reports its pixel size and encodes to PNG and TIFF without
 * changing a pixel, and that NSColor keeps components which its CGColor clamps. The encoding tests
 * go full circle: a generated pattern is encoded, decoded again by decode() and compared with the
 * same pattern computed afresh.
 */
#include "platform/appkit/NSBitmapImageRep.h"
#include "platform/appkit/NSColor.h"

#include "PictureFixtures.h"
#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

CFRef<CGImage> decode(const NSData& data)
{
    std::unique_ptr<CGImageSource, decltype(&CGImageSourceRelease)> source(CGImageSourceCreateWithData(data.bytes()),
                                                                           CGImageSourceRelease);
    // The source is released on return, so the image handed out has to live without it.
    return CFRef<CGImage>::adopt(CGImageSourceCreateImageAtIndex(source.get(), 0));
}

TEST(NSBitmapImageRepTest, RepOfARasterImageMeasuresItsPixels)
{
    // The pattern image is a temporary that lets go of its reference after this statement; the
    // representation must hold on to the pixels itself.
    auto rep = NSBitmapImageRep::initWithCGImage(patternImage(40, 30, false, 1).get());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->pixelsWide(), 40u);
    EXPECT_EQ(rep->pixelsHigh(), 30u);
    EXPECT_EQ(rep->size().width, 40);
    EXPECT_EQ(rep->size().height, 30);
    EXPECT_FALSE(NSBitmapImageRep::initWithCGImage(nullptr));
}

// Opaque pixels survive PNG exactly; TIFF keeps premultiplied pixels as they are.
struct EncodingCase {
    NSBitmapImageFileType type;
    bool opaque;
    std::vector<std::string> magics;  // the file begins with one of these
};

// Lets gtest name a failing case by its type number.
std::ostream& operator<<(std::ostream& out, const EncodingCase& c) { return out << "type " << int(c.type); }

class NSBitmapImageRepEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(NSBitmapImageRepEncodingTest, EncodedFileDecodesToTheSamePixels)
{
    const auto& [type, opaque, magics] = GetParam();
    auto rep = NSBitmapImageRep::initWithCGImage(patternImage(64, 48, opaque, 2).get());
    auto data = rep->representationUsingType(type);
    ASSERT_TRUE(data);
    std::string file(data->bytes().begin(), data->bytes().end());
    EXPECT_TRUE(std::any_of(magics.begin(), magics.end(), [&](const std::string& m) { return file.starts_with(m); }));
    // An empty string means equal; otherwise the failure message names the first differing pixel.
    EXPECT_EQ(firstDifference(decode(*data).get(), patternPixels(64, 48, opaque, 2), 64, 48), "");
}

// TIFF allows either byte order, hence two beginnings. Their length is given because they contain
// a NUL, at which a plain literal would end: "MM\0*" would shrink to "MM" and check less.
INSTANTIATE_TEST_SUITE_P(Types, NSBitmapImageRepEncodingTest,
                         testing::Values(EncodingCase{NSPNGFileType, true, {"\x89PNG\r\n"}},
                                         EncodingCase{NSTIFFFileType, false,
                                                      {std::string("II*\0", 4), std::string("MM\0*", 4)}}));

TEST(NSBitmapImageRepTest, UnsupportedTypesGiveNoData)
{
    // A valid representation, so a null result below can only come from the file type.
    auto rep = NSBitmapImageRep::initWithCGImage(patternImage(4, 4, true, 3).get());
    for (auto type : {NSBMPFileType, NSGIFFileType, NSJPEGFileType, NSJPEG2000FileType})
        EXPECT_FALSE(rep->representationUsingType(type)) << type;
}

TEST(NSColorTest, KeepsItsComponentsAndDrawsWithThemClamped)
{
    auto half = NSColor::colorWithCalibratedRed(1, 0, 0, 0.5);
    EXPECT_EQ(half->redComponent(), 1);
    EXPECT_EQ(half->greenComponent(), 0);
    EXPECT_EQ(half->blueComponent(), 0);
    EXPECT_EQ(half->alphaComponent(), 0.5);
    CGFloat components[4];
    CGColorGetComponents(half->CGColor(), components);
    EXPECT_EQ(components[0], 1);
    EXPECT_EQ(components[3], 0.5);

    auto wild = NSColor::colorWithCalibratedRed(1.5, -0.25, 0.3, 2);
    EXPECT_EQ(wild->redComponent(), 1.5);
    EXPECT_EQ(wild->greenComponent(), -0.25);
    // Only the drawing colour is clamped to 0...1: 1.5 becomes 1, -0.25 becomes 0 and the alpha of
    // 2 becomes 1, while 0.3 passes unchanged.
    CGColorGetComponents(wild->CGColor(), components);
    EXPECT_EQ(components[0], 1);
    EXPECT_EQ(components[1], 0);
    EXPECT_EQ(components[2], 0.3);
    EXPECT_EQ(components[3], 1);
}

}  // namespace
