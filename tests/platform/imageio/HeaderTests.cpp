// Headers read without decoding: what each supported format reports, and every
// reason a header already shows that no picture will come of the data.

#include "platform/imageio/CGImageHeader.h"
#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <jpeglib.h>
#include <png.h>
#include <sys/mman.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>

namespace imageiotest {
namespace {

// One file and what its header should report. `file` is a function, so the encoders run inside the
// test and not while the parameter list is being set up.
struct ReadableCase {
    std::string name;
    std::function<Bytes()> file;
    std::string_view format;
    std::size_t width, height;
    double dpi;
    std::size_t pages;
    bool alpha;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails.
void PrintTo(const ReadableCase& c, std::ostream* out) { *out << c.name; }

class HeaderReadableTest : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(HeaderReadableTest, ReportsFormatSizeResolutionPagesAndAlpha)
{
    const ReadableCase& c = GetParam();
    const Bytes file = c.file();
    const CGImageHeader header = CGImageHeaderRead(file);
    // Stops the test at once on any other status, as the remaining fields are only compared for a
    // readable header.
    ASSERT_EQ(header.status, CGImageHeaderStatus::readable);
    EXPECT_EQ(header.formatName, c.format);
    EXPECT_EQ(header.pixelWidth, c.width);
    EXPECT_EQ(header.pixelHeight, c.height);
    EXPECT_NEAR(header.dpiWidth, c.dpi, 0.01);
    EXPECT_NEAR(header.dpiHeight, c.dpi, 0.01);
    EXPECT_EQ(header.pageCount, c.pages);
    EXPECT_EQ(header.hasAlpha, c.alpha);
    // The decoder agrees: a readable header is a decodable file here.
    EXPECT_TRUE(decodeImage(file));
}

// `channels` must agree with `colorType`, since writePNG works out its row length from the colour
// type: RGBA needs 4, giving 5 × 4 × 4 = 80 samples. With RGBA the 200 is also the alpha, so the
// pixels are partly transparent.
PNGFixture pngFixture(int colorType, std::size_t channels)
{
    PNGFixture f;
    f.width = 5;
    f.height = 4;
    f.colorType = colorType;
    f.samples.assign(5 * 4 * channels, 200);
    return f;
}

Bytes greyPNGWithTransparentValue()
{
    PNGFixture f = pngFixture(PNG_COLOR_TYPE_GRAY, 1);
    // The transparent grey equals the value of every sample, so the file has transparency without
    // an alpha channel. Grey uses only the first of the three numbers.
    f.transparent = std::array<std::uint16_t, 3>{200, 0, 0};
    return writePNG(f);
}

Bytes greyPNGAt144Dpi()
{
    PNGFixture f = pngFixture(PNG_COLOR_TYPE_GRAY, 1);
    // PNG stores pixels per metre as an integer: 5669 × 0.0254 = 143.9926 dots per inch, within
    // the test's 0.01 of the expected 143.99.
    f.pixelsPerMetre = 5669;
    return writePNG(f);
}

TIFFPageFixture tiffPage(bool alpha)
{
    TIFFPageFixture page;
    page.width = 6;
    page.height = 3;
    page.photometric = PHOTOMETRIC_RGB;
    page.samplesPerPixel = alpha ? 4 : 3;
    // A fourth sample in an RGB page has to be declared as an extra one. Associated alpha means
    // premultiplied colour, and the uniform 100 satisfies that because no colour exceeds its
    // alpha.
    if (alpha) page.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
    page.samples.assign(6 * 3 * page.samplesPerPixel, 100);
    return page;
}

Picture straightPicture(std::size_t width, std::size_t height, std::uint8_t alpha)
{
    Picture p{width, height, {}};
    // Red wraps past 255: in a 9 × 5 picture, pixel 44 gets 308 - 256 = 52. Every pixel shares the
    // same alpha, so 255 makes the whole picture opaque.
    for (std::size_t i = 0; i < width * height; ++i)
        p.pixels.push_back({static_cast<std::uint8_t>(i * 7), 90, 30, alpha});
    return p;
}

// Files that carry no resolution are expected to report 72 dpi. In the two-page TIFF only the
// first page has alpha and true is expected, so a result taken from the last page would fail. The
// case names become part of the test names, so they must be unique and use only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, HeaderReadableTest,
    ::testing::Values(
        ReadableCase{"PNGWithAlpha", [] { return writePNG(pngFixture(PNG_COLOR_TYPE_RGBA, 4)); }, "PNG", 5, 4, 72, 1,
                     true},
        ReadableCase{"PNGWithTransparentValue", greyPNGWithTransparentValue, "PNG", 5, 4, 72, 1, true},
        ReadableCase{"PNGAt144Dpi", greyPNGAt144Dpi, "PNG", 5, 4, 143.99, 1, false},
        ReadableCase{"JPEGAt300Dpi", [] { return greyJPEGWithDensity(1, 300); }, "JPEG", 24, 8, 300, 1, false},
        ReadableCase{"TIFFOfTwoPages", [] { return writeTIFF({tiffPage(true), tiffPage(false)}); }, "TIFF", 6, 3, 72,
                     2, true},
        ReadableCase{"TIFFOpaque", [] { return writeTIFF({tiffPage(false)}); }, "TIFF", 6, 3, 72, 1, false},
        ReadableCase{"WebPLosslessWithAlpha", [] { return writeWebP(straightPicture(9, 5, 128), true); }, "WebP", 9, 5,
                     72, 1, true},
        ReadableCase{"WebPLossyOpaque", [] { return writeWebP(straightPicture(9, 5, 255), false); }, "WebP", 9, 5, 72,
                     1, false}),
    [](const auto& info) { return info.param.name; });

// A PNG whose header declares `width` × `height`, checksums right, with `idat` bytes
// of (meaningless) image data.
Bytes pngDeclaring(std::uint32_t width, std::uint32_t height, std::size_t idat)
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&file](const char* type, const Bytes& data) {
        auto be32 = [&file](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        be32(static_cast<std::uint32_t>(data.size()));
        // Taken after the length field, because a PNG chunk's checksum covers its type and data
        // but not its length.
        const std::size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        be32(static_cast<std::uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
    };
    Bytes ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
    // Eight bits per sample, colour type 6 (RGBA), then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", Bytes(idat, 0));
    chunk("IEND", {});
    return file;
}

// A JPEG whose frame header is rewritten to declare `width` × `height`.
Bytes jpegDeclaring(std::uint16_t width, std::uint16_t height)
{
    Bytes file = greyJPEGWithDensity(0, 0);
    // Looks for a baseline (C0) or progressive (C2) frame marker. After its two bytes come a
    // two-byte length and one of precision, so height sits at i + 5 and width at i + 7, both
    // big-endian: 60000 becomes EA 60. The loop bound keeps all four writes inside the file, and
    // only the first match is changed.
    for (std::size_t i = 0; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return file;
}

Bytes text(std::string_view letters) { return Bytes(letters.begin(), letters.end()); }

// Takes its own copy to shorten. `length` must not exceed the file's size, or resize would pad
// with zeros instead of cutting.
Bytes cut(Bytes file, std::size_t length)
{
    file.resize(length);
    return file;
}

// One file and the reason expected for refusing it. The size defaults to 0 so that cases other
// than tooLarge can leave it out, as the test compares it for that status alone.
struct RefusedCase {
    std::string name;
    std::function<Bytes()> file;
    CGImageHeaderStatus status;
    std::string_view format;
    std::size_t width = 0, height = 0;  // for tooLarge
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class HeaderRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HeaderRefusedTest, SaysWhyNoPictureWillCome)
{
    const RefusedCase& c = GetParam();
    const Bytes file = c.file();
    const CGImageHeader header = CGImageHeaderRead(file);
    EXPECT_EQ(header.status, c.status);
    // The format name is expected even for damaged or oversized files, and is empty only where the
    // data is not a picture.
    EXPECT_EQ(header.formatName, c.format);
    if (c.status == CGImageHeaderStatus::tooLarge) {
        EXPECT_EQ(header.pixelWidth, c.width);
        EXPECT_EQ(header.pixelHeight, c.height);
    }
    // Whatever the header says is wrong, the decoder refuses too.
    EXPECT_FALSE(decodeImage(file));
}

using S = CGImageHeaderStatus;
// The cut lengths matter. 20 bytes of PNG end after the width, before the height; 30 bytes of JPEG
// end inside the first quantization table, before any frame; 14 bytes of WebP end within the first
// chunk's tag. An 8000 × 8000 RGBA image needs 256,008,000 bytes of rows, and deflate shrinks by
// at most about 1032 to 1, so 16 bytes cannot hold it. The TIFF points to a directory at 65535 in
// an 8-byte file. Explicit string_view lengths keep embedded zeros, and the split HEIF literal
// stops \x18 from absorbing the f.
INSTANTIATE_TEST_SUITE_P(
    Reasons, HeaderRefusedTest,
    ::testing::Values(
        RefusedCase{"Empty", [] { return Bytes{}; }, S::notAPicture, ""},
        RefusedCase{"Text", [] { return text("just some words, no picture"); }, S::notAPicture, ""},
        RefusedCase{"GIF", [] { return text("GIF89a\x01\x00\x01\x00\x00\x00\x00;"); }, S::unsupportedFormat, "GIF"},
        RefusedCase{"BMP", [] { return text(std::string_view("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14)); },
                    S::unsupportedFormat, "BMP"},
        RefusedCase{"HEIF", [] { return text(std::string_view("\0\0\0\x18" "ftypheic\0\0\0\0", 16)); },
                    S::unsupportedFormat, "HEIF"},
        RefusedCase{"PNGCutInItsHeader", [] { return cut(writePNG(pngFixture(PNG_COLOR_TYPE_RGBA, 4)), 20); },
                    S::damaged, "PNG"},
        RefusedCase{"PNGTooShortForItsRows", [] { return pngDeclaring(8000, 8000, 16); }, S::damaged, "PNG"},
        RefusedCase{"PNGTooLarge", [] { return pngDeclaring(100000, 100000, 16); }, S::tooLarge, "PNG", 100000,
                    100000},
        RefusedCase{"JPEGTooLarge", [] { return jpegDeclaring(60000, 50000); }, S::tooLarge, "JPEG", 60000, 50000},
        RefusedCase{"JPEGWithoutFrame", [] { return cut(greyJPEGWithDensity(0, 0), 30); }, S::damaged, "JPEG"},
        RefusedCase{"TIFFWithoutDirectory", [] { return text(std::string_view("II*\0\xff\xff\0\0", 8)); }, S::damaged,
                    "TIFF"},
        RefusedCase{"WebPCut", [] { return cut(writeWebP(straightPicture(9, 5, 255), false), 14); }, S::damaged,
                    "WebP"}),
    [](const auto& info) { return info.param.name; });

// The mapping begins with a complete, valid PNG, so its length alone is the reason for refusal.
// The format name is still expected, which means the signature has to be recognised even for data
// over the limit.
TEST(HeaderTest, DataBeyondTheLimitIsTooLargeBeforeItsHeaderIsRead)
{
    // An untouched private mapping costs no memory: only the signature page is written.
    const std::size_t length = static_cast<std::size_t>(kCGImageSourceMaxDataBytes) + 1;
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap signals failure with MAP_FAILED, not a null pointer.
    ASSERT_NE(mapping, MAP_FAILED);
    const Bytes png = writePNG(pngFixture(PNG_COLOR_TYPE_RGBA, 4));
    std::memcpy(mapping, png.data(), png.size());
    const CGImageHeader header = CGImageHeaderRead({static_cast<const std::uint8_t*>(mapping), length});
    // These are EXPECTs, so a mismatch still lets the test go on to unmap the memory.
    EXPECT_EQ(header.status, CGImageHeaderStatus::dataTooLarge);
    EXPECT_EQ(header.formatName, "PNG");
    ::munmap(mapping, length);
}

}  // namespace
}  // namespace imageiotest
