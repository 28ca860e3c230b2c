// Pictures as the file holds them: none made up from data it lacks, turned upright
// by its orientation, CIELab converted to sRGB.

#include "platform/imageio/ExifOrientation_p.h"
#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

#include <functional>
#include <string>

namespace imageiotest {
namespace {

// ---- TIFF strips and tiles the file does not hold ----

struct UnheldDataCase {
    std::string name;
    std::function<Bytes()> file;
};
void PrintTo(const UnheldDataCase& c, std::ostream* out) { *out << c.name; }

// A 4 × 2 grey page in `strips` strips of uncompressed or deflated samples.
std::vector<RawTIFFEntry> greyPage(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                                   std::vector<std::uint32_t> offsets, std::vector<std::uint32_t> counts)
{
    std::vector<RawTIFFEntry> entries{{256, TIFF_LONG, {width}},   {257, TIFF_LONG, {height}},
                                      {258, TIFF_SHORT, {8}},      {259, TIFF_SHORT, {compression}},
                                      {262, TIFF_SHORT, {1}},      {273, TIFF_LONG, offsets},
                                      {277, TIFF_SHORT, {1}},      {278, TIFF_LONG, {height / static_cast<std::uint32_t>(offsets.size())}}};
    if (!counts.empty()) entries.push_back({279, TIFF_LONG, counts});
    return entries;
}

Bytes greyFile(std::uint16_t compression, std::size_t strips, bool withCounts, const Bytes& data,
               std::uint32_t countEach, std::uint32_t width = 4, std::uint32_t height = 2)
{
    // The layout is the same whatever the values, so the tail's offset is known first.
    std::vector<std::uint32_t> offsets(strips, 0), counts(withCounts ? strips : 0, 0);
    const auto tail = static_cast<std::uint32_t>(rawTIFFTailOffset(greyPage(width, height, compression, offsets, counts)));
    for (std::size_t i = 0; i < strips; ++i) offsets[i] = tail + static_cast<std::uint32_t>(i) * countEach;
    for (auto& count : counts) count = countEach;
    return writeRawTIFF(greyPage(width, height, compression, offsets, counts), data);
}

Bytes deflated(const Bytes& raw)
{
    uLongf size = compressBound(raw.size());
    Bytes out(size);
    compress(out.data(), &size, raw.data(), raw.size());
    out.resize(size);
    return out;
}

const Bytes kGreySamples{0, 40, 80, 120, 160, 200, 240, 255};

TEST(UnheldDataTest, TheWellFormedPageDecodes)
{
    const ImageHandle image = decodeImage(greyFile(COMPRESSION_NONE, 1, true, kGreySamples, 8));
    ASSERT_TRUE(image);
    EXPECT_EQ(argbOf(image.get()).at(3, 1), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(argbOf(image.get()).at(1, 0), (Pixel{255, 40, 40, 40}));
}

// Uncompressed rows are read straight from the strips: in one strip or several, with
// bytes to spare after the rows or none, they give the same pixels; a strip shorter
// than its rows is refused as libtiff refuses it.
TEST(UnheldDataTest, UncompressedStripsGiveTheirRowsOrNothing)
{
    Bytes spare = kGreySamples;
    spare.insert(spare.end(), {9, 9, 9});
    for (const Bytes& file : {greyFile(COMPRESSION_NONE, 2, true, kGreySamples, 4),
                              greyFile(COMPRESSION_NONE, 1, true, spare, 11)}) {
        const ImageHandle image = decodeImage(file);
        ASSERT_TRUE(image);
        EXPECT_EQ(argbOf(image.get()).at(3, 1), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(argbOf(image.get()).at(1, 0), (Pixel{255, 40, 40, 40}));
        EXPECT_EQ(argbOf(image.get()).at(0, 1), (Pixel{255, 160, 160, 160}));
    }
    // (libtiff mends the count of a lone uncompressed strip, so the short strips are two.)
    EXPECT_FALSE(decodeImage(greyFile(COMPRESSION_NONE, 2, true, kGreySamples, 3)));
}

std::vector<UnheldDataCase> unheldDataCases()
{
    return {
        {"StripPastTheEnd", [] { return greyFile(COMPRESSION_NONE, 1, true, Bytes(kGreySamples.begin(), kGreySamples.begin() + 4), 8); }},
        {"StripInTheHeader",
         [] {
             auto entries = greyPage(4, 2, COMPRESSION_NONE, {0}, {8});
             return writeRawTIFF(entries, kGreySamples);
         }},
        // libtiff estimates missing counts from the file's size: the first of two
        // deflated strips is then implied to run past the end.
        {"CountsMissingImpliedPastTheEnd", [] { return greyFile(COMPRESSION_ADOBE_DEFLATE, 2, false, deflated(kGreySamples), 6); }},
        // Far more rows than deflate can make of the bytes there are.
        {"MoreThanDeflateCanHold", [] {
             const Bytes data = deflated(Bytes(1000, 7));
             return greyFile(COMPRESSION_ADOBE_DEFLATE, 1, true, data, static_cast<std::uint32_t>(data.size()), 4000, 4000);
         }},
        // The fuzzer's file: tiled (9 wide, the strips' 37 rows high), 65534 × 1023,
        // three tile offsets (into its own directory) and byte counts for 203896
        // tiles, 236 bytes in all. libtiff drops the short count table and sizes every
        // tile from the header (185 bytes each), and the offsets it lacks are zero.
        {"TheFuzzersTiledPage", [] {
             std::vector<RawTIFFEntry> entries{{256, TIFF_SHORT, {65534}}, {257, TIFF_SHORT, {1023}},
                                               {262, TIFF_SHORT, {0}},     {273, TIFF_LONG, {0, 0, 0}},
                                               {277, TIFF_SHORT, {4}},     {278, TIFF_SHORT, {37}},
                                               {279, TIFF_SHORT, {2048, 5140, 5140}},
                                               {284, TIFF_SHORT, {1}},     {322, TIFF_SHORT, {9}}};
             entries[3].values = {8, 8, 8};
             return writeRawTIFF(entries, Bytes(236 - rawTIFFTailOffset(entries), 0x17));
         }},
    };
}

class UnheldDataTest : public ::testing::TestWithParam<UnheldDataCase> {};

// Refused from the directory: no picture and no properties, so nothing of the page's
// size is allocated or decoded.
TEST_P(UnheldDataTest, GivesNoPicture)
{
    const Bytes file = GetParam().file();
    const SourceHandle source = makeSource(file);
    ASSERT_TRUE(source);
    CGImageSourceProperties properties;
    EXPECT_FALSE(CGImageSourceGetPropertiesAtIndex(source.get(), 0, &properties));
    EXPECT_FALSE(decodeImage(file));
}

INSTANTIATE_TEST_SUITE_P(TIFF, UnheldDataTest, ::testing::ValuesIn(unheldDataCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Orientation: all eight, TIFF (both readers) and JPEG's EXIF ----

// The stored pixel (column, row) shown at upright (x, y), by the tag's definition:
// 2 to 4 mirror and turn; in 5 to 8 stored row 0 is the left (5, 8) or right (6, 7)
// side and stored column 0 the top (5, 6) or bottom (7, 8).
std::pair<std::size_t, std::size_t> storedAt(int orientation, std::size_t x, std::size_t y, std::size_t w, std::size_t h)
{
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

Picture upright(const Picture& stored, int orientation)
{
    const bool swaps = orientation >= 5;
    Picture result{swaps ? stored.height : stored.width, swaps ? stored.width : stored.height, {}};
    for (std::size_t y = 0; y < result.height; ++y)
        for (std::size_t x = 0; x < result.width; ++x) {
            const auto [c, r] = storedAt(orientation, x, y, stored.width, stored.height);
            result.pixels.push_back(stored.at(c, r));
        }
    return result;
}

void expectUpright(const Bytes& file, const Picture& stored, int orientation, int tolerance)
{
    const Picture expected = upright(stored, orientation);
    const SourceHandle source = makeSource(file);
    CGImageSourceProperties properties;
    ASSERT_TRUE(CGImageSourceGetPropertiesAtIndex(source.get(), 0, &properties));
    EXPECT_EQ(properties.pixelWidth, expected.width);
    EXPECT_EQ(properties.pixelHeight, expected.height);
    const ImageHandle image = decodeImage(file);
    ASSERT_TRUE(image);
    EXPECT_TRUE(picturesMatch(argbOf(image.get()), expected, tolerance));
}

class OrientationTest : public ::testing::TestWithParam<int> {};

TEST_P(OrientationTest, TIFFPagesComeUprightThroughEitherReader)
{
    Picture stored{3, 2, {}};
    TIFFPageFixture page;
    page.width = 3;
    page.height = 2;
    page.photometric = PHOTOMETRIC_RGB;
    page.samplesPerPixel = 3;
    page.orientation = static_cast<std::uint16_t>(GetParam());
    for (unsigned i = 0; i < 6; ++i) {
        const Pixel rgb{static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(250 - 30 * i), static_cast<std::uint8_t>(7 * i)};
        page.samples.insert(page.samples.end(), rgb.begin(), rgb.begin() + 3);
        stored.pixels.push_back({255, rgb[0], rgb[1], rgb[2]});
    }
    for (bool separate : {false, true}) {  // separate planes go through libtiff's RGBA reader
        SCOPED_TRACE(separate ? "separate planes" : "contiguous");
        page.separatePlanes = separate;
        expectUpright(writeTIFF({page}), stored, GetParam(), 0);
    }
}

// An EXIF segment holding the orientation as the first directory's only entry.
Bytes exifSegment(int orientation, bool littleEndian)
{
    auto put16 = [&](Bytes& out, unsigned v) {
        if (littleEndian) out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        else out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    };
    auto put32 = [&](Bytes& out, std::uint32_t v) {
        if (littleEndian) { put16(out, v & 0xFFFF); put16(out, v >> 16); }
        else { put16(out, v >> 16); put16(out, v & 0xFFFF); }
    };
    Bytes out{'E', 'x', 'i', 'f', 0, 0};
    out.push_back(littleEndian ? 'I' : 'M');
    out.push_back(littleEndian ? 'I' : 'M');
    put16(out, 42);
    put32(out, 8);
    put16(out, 1);
    put16(out, 0x0112);
    put16(out, 3);
    put32(out, 1);
    put16(out, static_cast<unsigned>(orientation));
    put16(out, 0);
    put32(out, 0);
    return out;
}

TEST_P(OrientationTest, JPEGFilesComeUprightByTheirEXIFOrientation)
{
    // Two flat 8 × 8 blocks side by side, so that the lossy coding stays near exact.
    JPEGFixture f;
    f.width = 16;
    f.height = 8;
    f.colourSpace = JCS_RGB;
    Picture stored{16, 8, {}};
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 16; ++x) {
            const Pixel rgb = x < 8 ? Pixel{250, 20, 30} : Pixel{10, 240, 60};
            f.samples.insert(f.samples.end(), rgb.begin(), rgb.begin() + 3);
            stored.pixels.push_back({255, rgb[0], rgb[1], rgb[2]});
        }
    f.app1 = exifSegment(GetParam(), GetParam() % 2 == 1);
    expectUpright(writeJPEG(f), stored, GetParam(), 4);
}

INSTANTIATE_TEST_SUITE_P(AllEight, OrientationTest, ::testing::Range(1, 9));

TEST(ExifOrientationTest, ReadsBothByteOrdersAndNothingOutsideTheSegment)
{
    EXPECT_EQ(imageio::exifOrientation(exifSegment(6, true)), 6);
    EXPECT_EQ(imageio::exifOrientation(exifSegment(8, false)), 8);
    EXPECT_EQ(imageio::exifOrientation(exifSegment(9, true)), 1);  // no such orientation
    const Bytes xmp{'h', 't', 't', 'p', ':', '/', '/'};
    EXPECT_EQ(imageio::exifOrientation(xmp), 0);
    // Every cut, on the heap at its exact size so that AddressSanitizer sees any read past it.
    // Cuts into the entry lose the orientation; the next directory's link is not needed.
    const Bytes whole = exifSegment(6, false);
    const std::size_t entryEnd = whole.size() - 4;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes head(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        const int orientation = imageio::exifOrientation(head);
        if (cut < entryEnd) {
            EXPECT_TRUE(orientation == 0 || orientation == 1) << "cut at " << cut;
        } else {
            EXPECT_EQ(orientation, 6) << "cut at " << cut;
        }
    }
    // Offsets and counts that point past the end, and a value of the wrong type.
    for (std::size_t at : {10u, 14u, 16u, 18u}) {  // directory offset, entry count, type, count
        Bytes hostile = whole;
        hostile[at] = 0xFF;
        hostile[at + 1] = 0xFF;
        EXPECT_EQ(imageio::exifOrientation(hostile), 1) << "bytes at " << at;
    }
}

// ---- CIELab TIFF to sRGB ----

// 8-bit TIFF CIELab (L* 0..255 for 0..100, a* and b* signed) and the sRGB colour the
// standard formulas give, computed apart from the library: D50 white, Bradford to
// D65, sRGB's matrix and transfer curve (a* and b* of sRGB red, green, blue and
// neutrals among them).
struct LabPair {
    int L, a, b;
    Pixel rgb;
};
const LabPair kLabPairs[] = {
    {255, 0, 0, {255, 255, 255}}, {0, 0, 0, {0, 0, 0}},        {128, 0, 0, {119, 119, 119}},
    {60, 0, 0, {56, 56, 56}},     {138, 81, 70, {255, 0, 0}},   {75, 68, -112, {0, 1, 254}},
    {100, 20, -30, {105, 82, 142}}, {200, -10, 40, {195, 198, 118}},
};

TEST(CIELabTest, EightBitLabBecomesSRGB)
{
    TIFFPageFixture page;
    page.width = static_cast<std::uint32_t>(std::size(kLabPairs));
    page.height = 1;
    page.photometric = PHOTOMETRIC_CIELAB;
    page.samplesPerPixel = 3;
    Picture expected{page.width, 1, {}};
    for (const LabPair& p : kLabPairs) {
        page.samples.insert(page.samples.end(), {static_cast<unsigned>(p.L), static_cast<unsigned>(p.a & 0xFF),
                                                 static_cast<unsigned>(p.b & 0xFF)});
        expected.pixels.push_back({255, p.rgb[0], p.rgb[1], p.rgb[2]});
    }
    const ImageHandle image = decodeImage(writeTIFF({page}));
    ASSERT_TRUE(image);
    EXPECT_TRUE(picturesMatch(argbOf(image.get()), expected, 1));
}

}  // namespace
}  // namespace imageiotest
