// Hostile input: truncated, corrupted, oversized, zero-sized or random data gives no
// picture, never a crash, and nothing on standard error.

#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>

namespace imageiotest {
namespace {

// Runs `decode` with standard error captured; fails the test on any output.
void expectSilent(const std::function<void()>& decode, const std::string& what)
{
    ::testing::internal::CaptureStderr();
    decode();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "") << what;
}

struct ValidFile {
    std::string name;
    Bytes bytes;
    bool checksummed;  // every corrupted byte is detected (PNG's CRCs)
    // Final bytes that hold no pixel data and may be cut or damaged: PNG's end chunk.
    std::size_t trailer = 0;
};
void PrintTo(const ValidFile& f, std::ostream* out) { *out << f.name; }

Picture smallPicture()
{
    Picture p{9, 7, {}};
    for (std::size_t i = 0; i < 63; ++i)
        p.pixels.push_back({static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3),
                            static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i % 5 ? 255 : 90)});
    return p;
}

constexpr std::size_t kPNGEndChunkBytes = 12;

std::vector<ValidFile> validFiles()
{
    const Picture picture = smallPicture();
    PNGFixture png;
    png.width = picture.width;
    png.height = picture.height;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (const Pixel& p : picture.pixels) png.samples.insert(png.samples.end(), p.begin(), p.end());
    PNGFixture interlaced = png;
    interlaced.interlaced = true;
    JPEGFixture jpeg;
    jpeg.width = picture.width;
    jpeg.height = picture.height;
    jpeg.colourSpace = JCS_RGB;
    for (const Pixel& p : picture.pixels) jpeg.samples.insert(jpeg.samples.end(), p.begin(), p.begin() + 3);
    JPEGFixture progressive = jpeg;
    progressive.progressive = true;
    TIFFPageFixture tiff;
    tiff.width = 9;
    tiff.height = 7;
    tiff.photometric = PHOTOMETRIC_RGB;
    tiff.samplesPerPixel = 4;
    tiff.extraSamples = {EXTRASAMPLE_UNASSALPHA};
    tiff.samples = png.samples;
    TIFFPageFixture lzw = tiff;
    lzw.compression = COMPRESSION_LZW;
    return {
        {"PNG", writePNG(png), true, kPNGEndChunkBytes},
        {"InterlacedPNG", writePNG(interlaced), true, kPNGEndChunkBytes},
        {"BaselineJPEG", writeJPEG(jpeg), false},
        {"ProgressiveJPEG", writeJPEG(progressive), false},
        {"TIFF", writeTIFF({tiff}), false},
        {"LZWTIFF", writeTIFF({lzw}), false},
        {"LosslessWebP", writeWebP(picture, true), false},
        {"LossyWebP", writeWebP(picture, false), false},
    };
}

class HostileInputTest : public ::testing::TestWithParam<ValidFile> {};

TEST_P(HostileInputTest, TheUntouchedFileDecodes)
{
    ASSERT_TRUE(decodeImage(GetParam().bytes));
}

// A cut into the pixel data gives nothing; a cut into the trailer alone (every pixel
// there) gives the whole picture.
TEST_P(HostileInputTest, ATruncatedFileGivesNothingUnlessOnlyItsTrailerIsCut)
{
    const ValidFile& valid = GetParam();
    const Bytes& file = valid.bytes;
    const std::size_t n = file.size(), pixelsEnd = n - valid.trailer;
    const ImageHandle whole = decodeImage(file);
    ASSERT_TRUE(whole);
    for (std::size_t cut : {std::size_t{1}, std::size_t{4}, std::size_t{8}, std::size_t{12}, std::size_t{16},
                            std::size_t{24}, std::size_t{33}, n / 4, n / 2, pixelsEnd * 3 / 4, pixelsEnd - 2,
                            pixelsEnd - 1, pixelsEnd, n - 2, n - 1}) {
        const Bytes head(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        expectSilent(
            [&] {
                const ImageHandle image = decodeImage(head);
                if (cut < pixelsEnd) {
                    EXPECT_FALSE(image) << "cut at " << cut << " of " << n;
                } else {
                    ASSERT_TRUE(image) << "cut at " << cut << " of " << n;
                    EXPECT_TRUE(picturesMatch(argbOf(image.get()), argbOf(whole.get())));
                }
            },
            "cut at " + std::to_string(cut));
    }
}

// Every byte in turn flipped, then zeroed: formats without checksums may still give a
// picture (a flipped pixel byte is a valid file), but never crash or print.
TEST_P(HostileInputTest, ACorruptedByteNeverCrashesOrPrints)
{
    const ValidFile& valid = GetParam();
    for (std::size_t i = 0; i < valid.bytes.size(); ++i) {
        for (std::uint8_t (*corrupt)(std::uint8_t) : {+[](std::uint8_t b) { return std::uint8_t(b ^ 0xFF); },
                                                      +[](std::uint8_t) { return std::uint8_t{0}; }}) {
            Bytes file = valid.bytes;
            if (corrupt(file[i]) == file[i]) continue;
            file[i] = corrupt(file[i]);
            expectSilent(
                [&] {
                    const ImageHandle image = decodeImage(file);
                    if (valid.checksummed && i < valid.bytes.size() - valid.trailer) {
                        EXPECT_FALSE(image) << "byte " << i;
                    }
                },
                "byte " + std::to_string(i));
        }
    }
}

TEST_P(HostileInputTest, RandomBytesAfterTheSignatureGiveNothing)
{
    const Bytes& file = GetParam().bytes;
    const std::size_t signature = file[0] == 'R' ? 16 : 8;  // WebP: RIFF, size, WEBP, chunk
    std::mt19937 random(42);
    for (int round = 0; round < 50; ++round) {
        Bytes noise(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(signature));
        const std::size_t length = 1 + random() % 2000;
        for (std::size_t i = 0; i < length; ++i) noise.push_back(static_cast<std::uint8_t>(random()));
        expectSilent([&] { EXPECT_FALSE(decodeImage(noise)) << "round " << round; }, "round " + std::to_string(round));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileInputTest, ::testing::ValuesIn(validFiles()),
                         [](const auto& info) { return info.param.name; });

// ---- Declared sizes the library refuses, from the header alone ----

void putBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG whose header declares another size, with its CRC made right again, and its
// pixel data left as it was: a tiny body.
Bytes pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    PNGFixture f;
    f.width = 1;
    f.height = 1;
    f.colorType = PNG_COLOR_TYPE_GRAY;
    f.samples = {7};
    Bytes file = writePNG(f);
    putBigEndian32(file, 16, width);
    putBigEndian32(file, 20, height);
    putBigEndian32(file, 29, static_cast<std::uint32_t>(crc32(0, file.data() + 12, 17)));
    return file;
}

Bytes jpegDeclaring(std::uint16_t width, std::uint16_t height)
{
    JPEGFixture f;
    f.width = f.height = 8;
    f.colourSpace = JCS_GRAYSCALE;
    f.samples.assign(64, 99);
    Bytes file = writeJPEG(f);
    for (std::size_t i = 0; i + 8 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) {
            file[i + 5] = static_cast<std::uint8_t>(height >> 8);
            file[i + 6] = static_cast<std::uint8_t>(height);
            file[i + 7] = static_cast<std::uint8_t>(width >> 8);
            file[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return file;
}

// A little-endian TIFF whose first page's width and height entries say otherwise.
Bytes tiffDeclaring(std::uint32_t width, std::uint32_t height)
{
    TIFFPageFixture f;
    f.width = f.height = 1;
    f.samples = {5};
    Bytes file = writeTIFF({f});
    auto read16 = [&](std::size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
    const std::size_t ifd = file[4] | file[5] << 8 | file[6] << 16 | std::size_t{file[7]} << 24;
    for (unsigned entry = 0; entry < read16(ifd); ++entry) {
        const std::size_t at = ifd + 2 + entry * 12;
        const unsigned tag = read16(at);
        if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
        const std::uint32_t value = tag == TIFFTAG_IMAGEWIDTH ? width : height;
        file[at + 2] = TIFF_LONG;
        file[at + 3] = 0;
        for (int i = 0; i < 4; ++i) file[at + 8 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return file;
}

// A lossless WebP whose header says width × height (each at most 16384).
Bytes webpDeclaring(std::uint32_t width, std::uint32_t height)
{
    Bytes file = writeWebP(Picture{1, 1, {{1, 2, 3, 255}}}, true);
    // After "VP8L", its size and the signature byte: 14 bits width − 1, 14 bits height − 1.
    const std::uint32_t old = file[21] | file[22] << 8 | file[23] << 16 | std::uint32_t{file[24]} << 24;
    const std::uint32_t bits = ((width - 1) & 0x3FFF) | ((height - 1) & 0x3FFF) << 14 | (old & 0xF0000000u);
    for (int i = 0; i < 4; ++i) file[21 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return file;
}

struct DeclaredSizeCase {
    std::string name;
    std::function<Bytes()> file;
};
void PrintTo(const DeclaredSizeCase& c, std::ostream* out) { *out << c.name; }

class DeclaredSizeTest : public ::testing::TestWithParam<DeclaredSizeCase> {};

TEST_P(DeclaredSizeTest, IsRefusedWithoutAPictureOrOutput)
{
    const Bytes file = GetParam().file();
    expectSilent(
        [&] {
            const SourceHandle source = makeSource(file);
            CGImageSourceProperties properties;
            EXPECT_FALSE(CGImageSourceGetPropertiesAtIndex(source.get(), 0, &properties));
            EXPECT_FALSE(ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), 0)));
        },
        GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DeclaredSizeTest,
    ::testing::Values(
        // Beyond the pixel limit (and, for the PNG, beyond a signed 32-bit byte count).
        DeclaredSizeCase{"PNGHuge", [] { return pngDeclaring(100000, 100000); }},
        DeclaredSizeCase{"PNGWide", [] { return pngDeclaring(0x7FFFFFFF, 1); }},
        // Within the pixel limit, but far more rows than the data could inflate to.
        DeclaredSizeCase{"PNGBomb", [] { return pngDeclaring(8000, 8000); }},
        DeclaredSizeCase{"PNGZeroWidth", [] { return pngDeclaring(0, 1); }},
        DeclaredSizeCase{"JPEGHuge", [] { return jpegDeclaring(65000, 65000); }},
        DeclaredSizeCase{"JPEGZeroWidth", [] { return jpegDeclaring(0, 8); }},
        DeclaredSizeCase{"TIFFHuge", [] { return tiffDeclaring(100000, 100000); }},
        DeclaredSizeCase{"TIFFBomb", [] { return tiffDeclaring(8000, 8000); }},
        DeclaredSizeCase{"TIFFZeroHeight", [] { return tiffDeclaring(1, 0); }},
        DeclaredSizeCase{"WebPHuge", [] { return webpDeclaring(16384, 16384); }}),
    [](const auto& info) { return info.param.name; });

// ---- Data that is no picture at all ----

TEST(ImageSourceTest, EmptyOrForeignDataMakesNoSource)
{
    const std::string text = "just some text, not a picture";
    const std::vector<Bytes> inputs = {{}, Bytes(text.begin(), text.end()), Bytes(300, 0), {0x89, 'P', 'N'}};
    for (const Bytes& input : inputs) expectSilent([&] { EXPECT_FALSE(makeSource(input)); }, "foreign data");
}

TEST(ImageSourceTest, ANullSourceHasNothing)
{
    CGImageSourceProperties properties;
    EXPECT_EQ(CGImageSourceGetCount(nullptr), 0u);
    EXPECT_FALSE(CGImageSourceGetPropertiesAtIndex(nullptr, 0, &properties));
    EXPECT_FALSE(ImageHandle(CGImageSourceCreateImageAtIndex(nullptr, 0)));
    EXPECT_EQ(CGImageSourceRetain(nullptr), nullptr);
    CGImageSourceRelease(nullptr);
}

}  // namespace
}  // namespace imageiotest
