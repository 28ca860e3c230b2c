// JPEG and WebP encoding: files of the right kind that decode back close to the
// picture, alpha un-premultiplied exactly at the edge, the same bytes every time.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageHeader.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <functional>
#include <string>

namespace imageiotest {
namespace {

// A smooth premultiplied picture: lossy codecs keep smooth areas close.
Picture smoothPicture(std::size_t width, std::size_t height, std::uint8_t alpha)
{
    Picture p{width, height, {}};
    // Red reaches 255 only past x = 71 and green past y = 97, so a picture of up to 72 x 98 has no
    // wrap-around edge that a lossy codec would blur. At 64 x 64 the last pixel has red 229 and
    // green 186.
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            p.pixels.push_back(premultipliedARGB({static_cast<std::uint8_t>(40 + x * 3),
                                                  static_cast<std::uint8_t>(60 + y * 2), 150, alpha}));
    return p;
}

// The colour is taken as already premultiplied, unlike the straight colour smoothPicture starts
// from.
Picture flatPicture(std::size_t width, std::size_t height, Pixel argb)
{
    return Picture{width, height, std::vector<Pixel>(width * height, argb)};
}

struct LossyFormat {
    std::string name;
    // Takes the image and a quality from 0 to 100; an empty result means refusal.
    std::vector<std::uint8_t> (*encode)(CGImageRef, int);
    std::string_view formatName;
    // When false, the decoded picture is opaque and shows the straight colour.
    bool keepsAlpha;
    int tolerance;  // at quality 90, on a smooth picture
};
void PrintTo(const LossyFormat& f, std::ostream* out) { *out << f.name; }

class LossyEncodeTest : public ::testing::TestWithParam<LossyFormat> {};

TEST_P(LossyEncodeTest, WritesItsFormatAndDecodesBackClose)
{
    // At alpha 255 premultiplied and straight colours are equal, so one expectation serves formats
    // with and without alpha.
    const Picture source = smoothPicture(48, 32, 255);
    const Bytes file = GetParam().encode(makeImage(source).get(), 90);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(CGImageHeaderRead(file).formatName, GetParam().formatName);
    const ImageHandle decoded = decodeImage(file);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(picturesMatch(argbOf(decoded.get()), source, GetParam().tolerance));
}

TEST_P(LossyEncodeTest, UnpremultipliesTranslucentPixelsExactly)
{
    // Straight (200, 100, 50) at alpha 51 is stored as (51, 40, 20, 10): the file holds
    // the straight colour, and alpha stays only where the format has it.
    const Picture source = flatPicture(16, 16, {51, 40, 20, 10});
    const ImageHandle decoded = decodeImage(GetParam().encode(makeImage(source).get(), 95));
    ASSERT_TRUE(decoded);
    const Picture expected = GetParam().keepsAlpha ? source : flatPicture(16, 16, {255, 200, 100, 50});
    // The comparison is on premultiplied values: at alpha 51 an error of 5 in a straight channel
    // shrinks to 1, while an opaque result shows it in full.
    EXPECT_TRUE(picturesMatch(argbOf(decoded.get()), expected, 2));
}

TEST_P(LossyEncodeTest, SameBytesEveryTimeAndSmallerAtLowerQuality)
{
    Picture noisy = smoothPicture(64, 64, 255);
    // Index 1 is red. Its values jump by 37 modulo 251 (0, 37, ... 222, 8), detail that costs
    // bytes at quality 95 and is dropped at 10. Any red is valid because alpha is 255.
    for (std::size_t i = 0; i < noisy.pixels.size(); ++i) noisy.pixels[i][1] = static_cast<std::uint8_t>(i * 37 % 251);
    const ImageHandle image = makeImage(noisy);
    const Bytes best = GetParam().encode(image.get(), 95);
    EXPECT_EQ(GetParam().encode(image.get(), 95), best);
    EXPECT_LT(GetParam().encode(image.get(), 10).size(), best.size());
}

TEST_P(LossyEncodeTest, RefusesWhatItCannotWrite)
{
    const ImageHandle image = makeImage(smoothPicture(4, 4, 255));
    EXPECT_TRUE(GetParam().encode(nullptr, 90).empty());
    EXPECT_TRUE(GetParam().encode(image.get(), -1).empty());
    EXPECT_TRUE(GetParam().encode(image.get(), 101).empty());
    // Both ends of the quality range are accepted; only values outside it are refused.
    EXPECT_FALSE(GetParam().encode(image.get(), 0).empty());
    EXPECT_FALSE(GetParam().encode(image.get(), 100).empty());
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, LossyEncodeTest,
                         ::testing::Values(LossyFormat{"JPEG", CGImageEncodeJPEG, "JPEG", false, 6},
                                           LossyFormat{"WebP", CGImageEncodeWebP, "WebP", true, 10}),
                         [](const auto& info) { return info.param.name; });

TEST(LossyEncodeSideTest, SidesBeyondTheFormatAreRefused)
{
    // One row keeps the picture small. The same image must still fit JPEG, so this relies on
    // JPEG's side limit being larger than WebP's.
    const ImageHandle wideForWebP = makeImage(flatPicture(kCGImageEncodingMaxWebPSide + 1, 1, {255, 1, 2, 3}));
    EXPECT_TRUE(CGImageEncodeWebP(wideForWebP.get(), 90).empty());
    EXPECT_FALSE(CGImageEncodeJPEG(wideForWebP.get(), 90).empty());
    const ImageHandle tallForJPEG = makeImage(flatPicture(1, kCGImageEncodingMaxJPEGSide + 1, {255, 1, 2, 3}));
    EXPECT_TRUE(CGImageEncodeJPEG(tallForJPEG.get(), 90).empty());
}

}  // namespace
}  // namespace imageiotest
