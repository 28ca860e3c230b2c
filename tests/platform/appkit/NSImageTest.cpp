/*
 * Checks how NSImage loads pictures, derives its size in points from the stored resolution, and
 * hands out raster images and TIFF data. Pictures come from seeded patterns, written to a
 * temporary folder or wrapped directly, and results are compared with the same pattern computed
 * again. The last test damages chosen pages of a TIFF to see which pages are kept.
 */
#include "platform/appkit/NSImage.h"

#include "PictureFixtures.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// The exact value is 5669.29, and the stored 5669 reads back as 143.9926 dpi. Taken literally,
// that makes 256 pixels 128.007 points, so the tests that expect exactly 128 need the near-whole
// dpi to be rounded.
constexpr std::uint32_t k144DpiInPixelsPerMetre = 5669;  // 144 / 0.0254, as files store it

struct ResolutionCase {
    std::uint32_t pixelsPerMetre;
    // 100 * 72 / dpi for a usable resolution: 300 dpi gives 24.
    double points;  // of a 100-pixel side
};

std::ostream& operator<<(std::ostream& out, const ResolutionCase& c)
{
    return out << c.pixelsPerMetre << " pixels per metre";
}

class NSImageResolutionTest : public testing::TestWithParam<ResolutionCase> {};

// A failed ASSERT leaves only this helper; the calling test carries on.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_TRUE(NSData(bytes).writeToFile(path, true));
}

TEST(NSImageTest, FileAt144DpiMeasuresHalfItsPixelsInPoints)
{
    TemporaryFolder folder;
    writeBytes(folder / "trashfull@2x.png", patternPNG(256, 256, 1, k144DpiInPixelsPerMetre));

    auto image = NSImage::initWithContentsOfFile(folder / "trashfull@2x.png");

    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 128);
    EXPECT_EQ(image->size().height, 128);
    ASSERT_EQ(image->representations().size(), 1u);
    EXPECT_EQ(image->representations()[0]->pixelsWide(), 256u);
    EXPECT_EQ(image->representations()[0]->pixelsHigh(), 256u);
    // The raster image has all 256 x 256 pixels, although the image measures 128 points.
    CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    EXPECT_EQ(firstDifference(raster.get(), patternPixels(256, 256, true, 1), 256, 256), "");
}

TEST(NSImageTest, FileWithoutResolutionMeasuresItsPixelsInPoints)
{
    TemporaryFolder folder;
    writeBytes(folder / "picture.png", patternPNG(20, 10, 2, 0));
    auto image = NSImage::initWithContentsOfFile(folder / "picture.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 20);
    EXPECT_EQ(image->size().height, 10);
}

TEST_P(NSImageResolutionTest, PointsFollowTheStoredResolution)
{
    TemporaryFolder folder;
    ASSERT_TRUE(NSData(patternPNG(100, 100, 2, GetParam().pixelsPerMetre)).writeToFile(folder / "p.png", true));
    auto image = NSImage::initWithContentsOfFile(folder / "p.png");
    ASSERT_TRUE(image);
    // The tolerance is narrow enough to demand rounding: 2835 is really 72.009 dpi, which
    // unrounded would give 99.9875 points instead of 100.
    EXPECT_NEAR(image->size().width, GetParam().points, 1e-9);
    EXPECT_NEAR(image->size().height, GetParam().points, 1e-9);
}

// 2835 is 72 dpi, 11811 300 dpi; 4000 is 101.6 dpi, no whole number; 1 pixel per
// metre is no usable resolution.
INSTANTIATE_TEST_SUITE_P(Resolutions, NSImageResolutionTest,
                         testing::Values(ResolutionCase{2835, 100}, ResolutionCase{11811, 24},
                                         ResolutionCase{4000, 100 * 72 / (4000 * 0.0254)}, ResolutionCase{1, 100}));

TEST(NSImageTest, WhatHoldsNoPictureGivesNoImage)
{
    TemporaryFolder folder;
    std::vector<std::uint8_t> png = patternPNG(16, 16, 3, 0);
    // Half a PNG still begins with the right signature, so the decoder has to notice the missing
    // data.
    writeBytes(folder / "truncated.png", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
    writeBytes(folder / "text.png", bytesOf("not a picture at all"));
    writeBytes(folder / "empty.png", {});
    ::mkdir((folder / "folder.png").c_str(), 0755);
    // Besides the damaged files, the list has a path that does not exist and one that is a folder.
    for (const std::string name : {"missing.png", "truncated.png", "text.png", "empty.png", "folder.png"})
        EXPECT_FALSE(NSImage::initWithContentsOfFile(folder / name)) << name;
    EXPECT_FALSE(NSImage::initWithData(NSData(bytesOf("GIF89a"))));
}

TEST(NSImageTest, ImageOfARasterImageTakesItsPixelSizeUnlessGivenOne)
{
    CFRef<CGImage> raster = patternImage(128, 64, false, 4);
    // A zero size asks for one point per pixel.
    auto sized = NSImage::initWithCGImage(raster.get(), CGSizeZero);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->size().width, 128);
    EXPECT_EQ(sized->size().height, 64);
    // The pointers are compared: the very same raster image comes back, not a copy.
    EXPECT_EQ(sized->CGImageForProposedRect(nullptr, nullptr, nullptr), raster.get());

    auto given = NSImage::initWithCGImage(raster.get(), CGSizeMake(32, 16));
    ASSERT_TRUE(given);
    EXPECT_EQ(given->size().width, 32);
    EXPECT_EQ(given->size().height, 16);
    // A given size changes the points only; the pixels stay 128 wide.
    EXPECT_EQ(given->representations()[0]->pixelsWide(), 128u);

    EXPECT_FALSE(NSImage::initWithCGImage(nullptr, CGSizeZero));
}

TEST(NSImageTest, RasterImageOutlivesTheImage)
{
    CFRef<CGImage> raster;
    {
        auto image = NSImage::initWithCGImage(patternImage(8, 8, false, 5).get(), CGSizeZero);
        // Takes a reference of its own, which must keep the pixels alive once the block has
        // destroyed the image.
        raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(firstDifference(raster.get(), patternPixels(8, 8, false, 5), 8, 8), "");
}

TEST(NSImageTest, ImageWithoutRepresentationGivesNoDataAndNoRasterImage)
{
    auto image = NSImage::init();
    EXPECT_EQ(image->size().width, 0);
    EXPECT_FALSE(image->TIFFRepresentation());
    EXPECT_FALSE(image->CGImageForProposedRect(nullptr, nullptr, nullptr));
}

TEST(NSImageTest, TIFFRepresentationRoundTripsEveryRepresentationExactly)
{
    // The two representations differ in size and seed, so a lost, swapped or rescaled page would
    // show.
    auto image = NSImage::initWithCGImage(patternImage(256, 256, false, 6).get(), CGSizeMake(128, 128));
    image->addRepresentation(NSBitmapImageRep::initWithCGImage(patternImage(31, 17, false, 7).get()));

    auto tiff = image->TIFFRepresentation();
    ASSERT_TRUE(tiff);
    auto back = NSImage::initWithData(*tiff);

    ASSERT_TRUE(back);
    ASSERT_EQ(back->representations().size(), 2u);
    EXPECT_EQ(firstDifference(back->representations()[0]->CGImage(), patternPixels(256, 256, false, 6), 256, 256),
              "");
    EXPECT_EQ(firstDifference(back->representations()[1]->CGImage(), patternPixels(31, 17, false, 7), 31, 17), "");
    // Without a proposed rectangle the first representation is chosen, here the one 256 pixels
    // wide.
    CFRef<CGImage> first = back->CGImageForProposedRect(nullptr, nullptr, nullptr);
    EXPECT_EQ(CGImageGetWidth(first.get()), 256u);
}

// Points the first strip of page `page` (0-based) of a little-endian TIFF at the
// header, which the decoder refuses as data the file does not hold for that page.
void breakPage(std::vector<std::uint8_t>& tiff, int page)
{
    auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Bytes 4 to 7 of the header hold the offset of the first directory.
    std::size_t directory = u32(4);
    // A directory is a 2-byte count, 12 bytes for each entry and the offset of the next directory.
    // With 10 entries at offset 8, that link is at 8 + 2 + 120 = 130.
    for (int i = 0; i < page; ++i) directory = u32(directory + 2 + u16(directory) * 12);
    for (std::uint32_t e = 0; e < u16(directory); ++e) {
        const std::size_t entry = directory + 2 + e * 12;
        if (u16(entry) != 273) continue;  // StripOffsets
        // An entry holds its tag at byte 0, type at 2, count at 4 and value at 8. A single strip
        // offset sits in the entry itself; otherwise the value is followed to the table of
        // offsets.
        const std::size_t first = u32(entry + 4) == 1 ? entry + 8 : u32(entry + 8);
        // Type 3 is a 2-byte number; the other type expected here takes 4 bytes.
        const std::size_t width = u16(entry + 2) == 3 ? 2 : 4;
        std::fill(tiff.begin() + static_cast<std::ptrdiff_t>(first), tiff.begin() + static_cast<std::ptrdiff_t>(first + width), 0);
        return;
    }
    // Reached when the page has no such entry, so that an undamaged file cannot pass for a broken
    // one.
    FAIL() << "no strip offsets";
}

// A file's picture is its first page: no later page stands in for it, and the pages
// kept are the leading run that decodes.
TEST(NSImageTest, PagesStopAtTheFirstThatCannotBeDecoded)
{
    auto image = NSImage::initWithCGImage(patternImage(8, 6, true, 1).get(), CGSizeZero);
    image->addRepresentation(NSBitmapImageRep::initWithCGImage(patternImage(5, 4, true, 2).get()));
    image->addRepresentation(NSBitmapImageRep::initWithCGImage(patternImage(3, 2, true, 3).get()));
    const auto tiff = image->TIFFRepresentation();
    ASSERT_TRUE(tiff);
    const std::vector<std::uint8_t> whole(tiff->bytes().begin(), tiff->bytes().end());
    // breakPage() reads little-endian numbers only, and such a file begins with "II".
    ASSERT_EQ(whole[0], 'I');

    std::vector<std::uint8_t> firstBroken = whole;
    breakPage(firstBroken, 0);
    // Pages two and three are still intact, yet neither may take the place of the first.
    EXPECT_FALSE(NSImage::initWithData(NSData(firstBroken)));

    std::vector<std::uint8_t> secondBroken = whole;
    breakPage(secondBroken, 1);
    const auto front = NSImage::initWithData(NSData(secondBroken));
    ASSERT_TRUE(front);
    // The third page would decode, but it comes after the broken one and is dropped.
    ASSERT_EQ(front->representations().size(), 1u);
    EXPECT_EQ(firstDifference(front->representations()[0]->CGImage(), patternPixels(8, 6, true, 1), 8, 6), "");
}

}  // namespace
