// The PNG and TIFF encoders: exact straight alpha, deterministic bytes, round trips.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <png.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace imageiotest {
namespace {

// Premultiplied pixels covering every alpha, with colours from 0 up to alpha.
Picture everyAlpha(std::size_t width, std::size_t height)
{
    // Alpha repeats every 256 pixels, so only pictures at least that large hold every value; a 4 ×
    // 4 one stops at 15.
    Picture p{width, height, {}};
    for (std::size_t i = 0; i < width * height; ++i) {
        const auto a = static_cast<std::uint8_t>(i % 256);
        // A remainder by `a + 1` lies in 0 to a, which keeps each colour a valid premultiplied
        // one, and it never divides by zero, even at alpha 0.
        const unsigned span = a + 1u;
        // The remainder binds tighter than the minus, so green is a − (i × 3 mod span) and can't
        // go negative. Pixel 5 has alpha 5 and span 6: red 35 mod 6 = 5, green 5 − 3 = 2, and blue
        // 0, as it is throughout the first 256 pixels.
        p.pixels.push_back({a, static_cast<std::uint8_t>(i * 7 % span), static_cast<std::uint8_t>(a - i * 3 % span),
                            static_cast<std::uint8_t>(i / 256 % span)});
    }
    return p;
}

Picture opaqueGradient(std::size_t width, std::size_t height)
{
    // The casts wrap modulo 256 in larger pictures: in the 40 × 30 one, row 29 has green 261,
    // stored as 5. Any colour is valid here because alpha is 255.
    Picture p{width, height, {}};
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            p.pixels.push_back({255, static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 9),
                                static_cast<std::uint8_t>((x ^ y) * 3)});
    return p;
}

// `argb` must be validly premultiplied, with no colour above its alpha; otherwise the straight
// value is clamped and the round trip can't give the pixel back.
struct EncodeCase {
    std::string name;
    Picture argb;
};
void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

class PNGEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// round(c × 255 / a), clamped, as the definition reads; a = 0 gives 0, 0, 0, 0.
Pixel straightRGBA(const Pixel& argb)
{
    const double a = argb[0];
    // Keeps the division below from dividing by zero.
    if (a == 0) return {0, 0, 0, 0};
    // `std::lround` returns a long, so the bound is written 255L for `std::min` to accept the
    // pair. At alpha 128, a colour of 64 gives 127.5, which rounds away from zero to 128.
    auto s = [a](double c) { return static_cast<std::uint8_t>(std::min(255L, std::lround(c * 255.0 / a))); };
    return {s(argb[1]), s(argb[2]), s(argb[3]), argb[0]};
}

TEST_P(PNGEncodeTest, WritesStraightRGBAThatLibpngReadsBack)
{
    const Picture& argb = GetParam().argb;
    const ImageHandle image = makeImage(argb);
    const Bytes file = CGImageEncodePNG(image.get());
    ASSERT_FALSE(file.empty());
    // libpng's simplified API wants the structure zeroed and its version set before the read
    // begins.
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, file.data(), file.size()));
    EXPECT_EQ(read.width, argb.width);
    EXPECT_EQ(read.height, argb.height);
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on both. This one is straight, not premultiplied, alpha.
    read.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr));
    // Both pictures hold R, G, B, A here, unlike the A, R, G, B used elsewhere in these tests.
    Picture actual{read.width, read.height, {}}, expected{argb.width, argb.height, {}};
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) actual.pixels.push_back({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
    for (const Pixel& p : argb.pixels) expected.pixels.push_back(straightRGBA(p));
    EXPECT_TRUE(picturesMatch(actual, expected));
}

TEST_P(PNGEncodeTest, DecodesBackToTheSamePremultipliedPixels)
{
    // Exactness is possible although both directions round. The straight value is off by at most a
    // half, and multiplying by a / 255 shrinks that below a half for any alpha under 255, so
    // rounding to nearest restores the colour. At alpha 128, 64 becomes 128 and then 128 × 128 /
    // 255 = 64.25, so 64.
    const ImageHandle image = makeImage(GetParam().argb);
    const ImageHandle back = decodeImage(CGImageEncodePNG(image.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(picturesMatch(argbOf(back.get()), GetParam().argb));
}

// The chunk types in file order.
std::vector<std::string> chunksOf(const Bytes& png)
{
    std::vector<std::string> chunks;
    // Starts after the 8-byte signature. The condition makes sure that a chunk's length and type
    // can both be read, so empty input gives an empty list.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        // The first byte is widened before its shift, since a byte of 128 or more shifted by 24
        // would overflow an int.
        const std::size_t length = std::size_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        chunks.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // Twelve bytes are the length, type and checksum around the data. IHDR holds 13 bytes, so
        // the second chunk starts at 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return chunks;
}

TEST_P(PNGEncodeTest, GivesTheSameBytesEveryTimeWithNoTimeOrText)
{
    // Two images made separately from the same pixels, so the bytes can't depend on which image
    // object was encoded.
    const ImageHandle image = makeImage(GetParam().argb), copy = makeImage(GetParam().argb);
    const Bytes first = CGImageEncodePNG(image.get());
    EXPECT_EQ(first, CGImageEncodePNG(copy.get()));
    const std::vector<std::string> chunks = chunksOf(first);
    // Fatal because the indexing below relies on it: IHDR, sRGB, at least one IDAT and IEND make
    // four.
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks[0], "IHDR");
    EXPECT_EQ(chunks[1], "sRGB");
    EXPECT_EQ(chunks.back(), "IEND");
    // Everything between sRGB and IEND must be IDAT, which rules out time and text chunks along
    // with any other kind.
    for (std::size_t i = 2; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], "IDAT");
}

INSTANTIATE_TEST_SUITE_P(Pictures, PNGEncodeTest,
                         ::testing::Values(EncodeCase{"EveryAlpha", everyAlpha(64, 20)},
                                           EncodeCase{"Opaque", opaqueGradient(40, 30)},
                                           EncodeCase{"OnePixel", Picture{1, 1, {{128, 128, 128, 128}}}},
                                           EncodeCase{"Transparent", Picture{2, 1, {{0, 0, 0, 0}, {0, 0, 0, 0}}}}),
                         [](const auto& info) { return info.param.name; });

TEST(PNGEncodeTest, NoImageGivesNoBytes)
{
    EXPECT_TRUE(CGImageEncodePNG(nullptr).empty());
}

// ---- TIFF ----

TEST(TIFFEncodeTest, WritesOnePageEachThatDecodesExactly)
{
    // 17 × 16 is 272 pixels, enough for every alpha. The second page has another size, so a reader
    // that mixed up the directories would be noticed.
    const Picture first = everyAlpha(17, 16), second = opaqueGradient(5, 3);
    const ImageHandle a = makeImage(first), b = makeImage(second);
    // The array holds plain references; the handles `a` and `b` own the images and must outlive
    // it.
    const CGImageRef pages[] = {a.get(), b.get()};
    const Bytes file = CGImageEncodeTIFF(pages);
    const SourceHandle source = makeSource(file);
    ASSERT_EQ(CGImageSourceGetCount(source.get()), 2u);
    const ImageHandle page0(CGImageSourceCreateImageAtIndex(source.get(), 0));
    const ImageHandle page1(CGImageSourceCreateImageAtIndex(source.get(), 1));
    ASSERT_TRUE(page0 && page1);
    EXPECT_TRUE(picturesMatch(argbOf(page0.get()), first));
    EXPECT_TRUE(picturesMatch(argbOf(page1.get()), second));
    // An index one past the last page must give no image. The handle would release one if it came.
    EXPECT_FALSE(ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), 2)));
    EXPECT_EQ(file, CGImageEncodeTIFF(pages));
}

TEST(TIFFEncodeTest, StoresEightBitRGBAWithAssociatedAlpha)
{
    const ImageHandle image = makeImage(everyAlpha(4, 4));
    const CGImageRef pages[] = {image.get()};
    const Bytes file = CGImageEncodeTIFF(pages);
    // `mkstemp` replaces the six X's in place, so `path` must be a modifiable string and holds the
    // real name only after the call.
    std::string path = (std::filesystem::temp_directory_path() / "imageio-encoded-XXXXXX").string();
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(tiff);
    // `TIFFGetField` is variadic and writes through untyped pointers, so these must be exactly 16
    // bits wide. The extra-sample array belongs to libtiff and has to be read before `TIFFClose`.
    std::uint16_t bits = 0, samples = 0, photometric = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
    ASSERT_EQ(extraCount, 1);
    EXPECT_EQ(extra[0], EXTRASAMPLE_ASSOCALPHA);
    std::vector<std::uint8_t> row(16);
    ASSERT_GE(TIFFReadScanline(tiff, row.data(), 1, 0), 0);
    const Picture argb = everyAlpha(4, 4);
    // This is pixel 1 × 4 + 2 = 6, with alpha 6, red 0, green 2 and blue 0. Row 1 must therefore
    // hold 0, 2, 0, 6 from byte 8: the colours still premultiplied, and alpha last.
    const Pixel& p = argb.at(2, 1);
    EXPECT_EQ((std::vector<std::uint8_t>(row.begin() + 8, row.begin() + 12)), (std::vector<std::uint8_t>{p[1], p[2], p[3], p[0]}));
    TIFFClose(tiff);
    std::filesystem::remove(path);
}

// Strips of many rows, the last one short, written raw: libtiff reads every row back
// as stored, and so does the decoder, which takes such rows straight from the data.
TEST(TIFFEncodeTest, ManyRowStripsReadBackExactlyThroughLibtiffAndTheDecoder)
{
    // 163 rows take 65,200 bytes, and one more would pass 65,536. A change to the encoder's strip
    // size alters these numbers and the strip count checked below.
    const Picture picture = everyAlpha(100, 400);  // 400-byte rows: strips of 163, 163 and 74 rows
    const ImageHandle image = makeImage(picture);
    // The same image twice: the second page must find its own strips, which start at other offsets
    // than the first page's.
    const CGImageRef pages[] = {image.get(), image.get()};
    const Bytes file = CGImageEncodeTIFF(pages);
    const SourceHandle source = makeSource(file);
    for (std::size_t page = 0; page < 2; ++page) {
        const ImageHandle decoded(CGImageSourceCreateImageAtIndex(source.get(), page));
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(picturesMatch(argbOf(decoded.get()), picture)) << "page " << page;
    }
    std::string path = (std::filesystem::temp_directory_path() / "imageio-encoded-XXXXXX").string();
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(tiff);
    // `TIFFOpen` stands at the first directory, so this count and the rows below are those of page
    // 0; the decoder loop above covers both pages.
    EXPECT_EQ(TIFFNumberOfStrips(tiff), 3u);
    std::vector<std::uint8_t> row(400);
    for (std::uint32_t y = 0; y < 400; ++y) {
        // Fatal inside the loop, so one bad row ends the test and doesn't report thousands of
        // pixels.
        ASSERT_GE(TIFFReadScanline(tiff, row.data(), y, 0), 0) << "row " << y;
        for (std::size_t x = 0; x < 100; ++x) {
            const Pixel& p = picture.at(x, y);
            ASSERT_EQ((std::vector<std::uint8_t>(row.begin() + x * 4, row.begin() + x * 4 + 4)),
                      (std::vector<std::uint8_t>{p[1], p[2], p[3], p[0]}))
                << "pixel " << x << ", " << y;
        }
    }
    TIFFClose(tiff);
    std::filesystem::remove(path);
}

TEST(TIFFEncodeTest, NoPagesOrANullPageGiveNoBytes)
{
    // One null page voids the whole result, although the page before it is valid: the encoder
    // gives no bytes rather than a file with fewer pages than asked for.
    const ImageHandle image = makeImage(opaqueGradient(2, 2));
    const CGImageRef withNull[] = {image.get(), nullptr};
    EXPECT_TRUE(CGImageEncodeTIFF({}).empty());
    EXPECT_TRUE(CGImageEncodeTIFF(withNull).empty());
}

}  // namespace
}  // namespace imageiotest
