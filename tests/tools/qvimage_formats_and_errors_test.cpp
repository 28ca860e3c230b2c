// qvimage as a process: OUTPUT formats by extension and on standard output, INPUT
// from standard input, the header facts of info, and every failure said in words.

#include "QVImageRun.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageHeader.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>
#include <zlib.h>

using namespace bitmaptest;

namespace {

// Copies by range, so zero bytes inside a picture file stay in the string and its size is the
// file's size.
std::string asText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string pngOf(const Pixels& pixels) { return asText(CGImageEncodePNG(makeCGImage(pixels).get())); }

// A smooth opaque picture: what lossy formats keep close.
const Pixels kSmooth = makePixels(64, 48, [](std::int64_t x, std::int64_t y) {
    // Over 64 × 48 pixels red runs from 30 to 30 + 63 × 3 = 219 and green from 200 down to 200 -
    // 47 × 2 = 106. Neither leaves 0 to 255, so the casts do not wrap and put a sharp edge into
    // the picture, which lossy formats would blur.
    return RGBA{static_cast<std::uint8_t>(30 + x * 3), static_cast<std::uint8_t>(200 - y * 2), 120, 255};
});

// Decodes a file held in memory, so output captured from a stream is checked the same way as
// output read from disk. Bytes that are no picture give an empty Pixels, which then fails the
// comparison.
Pixels decoded(const std::string& bytes)
{
    const auto picture = NSImage::initWithData(NSData(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    if (!picture) return {};
    return pixelsOf(*QVImageBitmapRep::initWithImage(picture.get()));
}

struct FormatCase {
    const char* name;
    std::vector<std::string> options;
    const char* output;       // a name in the folder, or "-"
    std::string_view format;  // what the written bytes are
    const char* signature;    // their first bytes
    // Passed on to expectBitmapsEqual: 0 for PNG and TIFF, which must give back the same pixels,
    // and 4 to 10 for JPEG and WebP.
    int tolerance;
};

// Keeps failure messages to the case's name, as GoogleTest would otherwise dump the struct's
// bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class QVImageOutputFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Checks the result in three ways, from the outside in: first bytes, the format the header reader
// names, and the decoded pixels. A file with the right extension but another format's content
// fails at the first.
TEST_P(QVImageOutputFormatTest, WritesTheFormatOfItsNameThatDecodesBackClose)
{
    const FormatCase& c = GetParam();
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(kSmooth));
    std::vector<std::string> arguments = c.options;
    // The std::string makes this a comparison of text; two char pointers would compare addresses.
    const std::string output = c.output == std::string("-") ? "-" : folder / c.output;
    // The options go in front of the input, so the command reads: options, in.png, copy, output.
    for (const std::string& word : {folder / "in.png", std::string("copy"), output}) arguments.push_back(word);
    const QVImageOutcome outcome = runQVImage(folder, arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string written = output == "-" ? outcome.out : readText(output);
    // When the picture goes to a file, standard output must stay empty; when the output is "-", it
    // carries the picture and nothing else may be mixed in.
    if (output != "-") {
        EXPECT_EQ(outcome.out, "");
    }
    // The signature converts as a C string and ends at its first zero byte, so the table gives
    // just the leading bytes that come before one: "II*" stands without the zero that follows it
    // in a TIFF file.
    EXPECT_EQ(written.rfind(c.signature, 0), 0u) << c.name;
    const std::vector<std::uint8_t> bytes(written.begin(), written.end());
    EXPECT_EQ(CGImageHeaderRead(bytes).formatName, c.format);
    expectBitmapsEqual(decoded(written), kSmooth, c.tolerance);
}

// Beyond one case for each format, the table covers an extension in capitals, a format name in
// capitals, options written both as "--quality 95" and "--quality=80", and "-" without --format,
// which must give PNG.
INSTANTIATE_TEST_SUITE_P(
    Outputs, QVImageOutputFormatTest,
    ::testing::Values(FormatCase{"PNG", {}, "out.png", "PNG", "\x89PNG", 0},
                      FormatCase{"TIF", {}, "out.tif", "TIFF", "II*", 0},
                      FormatCase{"TIFFInCapitals", {}, "OUT.TIFF", "TIFF", "II*", 0},
                      FormatCase{"JPG", {}, "out.jpg", "JPEG", "\xff\xd8\xff", 6},
                      FormatCase{"JPEGAtQuality95", {"--quality", "95"}, "out.jpeg", "JPEG", "\xff\xd8\xff", 4},
                      FormatCase{"WebP", {"--quality=80"}, "out.webp", "WebP", "RIFF", 10},
                      FormatCase{"StandardOutputAsPNG", {}, "-", "PNG", "\x89PNG", 0},
                      FormatCase{"StandardOutputAsTIFF", {"--format", "tiff"}, "-", "TIFF", "II*", 0},
                      FormatCase{"StandardOutputAsJPEG", {"--format", "JPEG", "--quality", "90"}, "-", "JPEG",
                                 "\xff\xd8\xff", 6},
                      FormatCase{"StandardOutputAsWebP", {"--format=webp"}, "-", "WebP", "RIFF", 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QVImageOutputTest, QualityTradesSizeForCloseness)
{
    TemporaryFolder folder;
    const Pixels noisy = makePixels(64, 64, gradientPixel);
    writeText(folder / "in.png", pngOf(noisy));
    for (const char* extension : {".jpg", ".webp"}) {
        SCOPED_TRACE(extension);
        // The two results are named after their quality, 10.jpg and 95.jpg for instance, so they
        // can stand side by side and be compared by size below. The std::string is needed because
        // two char pointers cannot be added.
        for (const char* quality : {"10", "95"})
            ASSERT_EQ(runQVImage(folder, {"--quality", quality, folder / "in.png", folder / (quality + std::string(extension))})
                          .status,
                      0);
        EXPECT_LT(readText(folder / ("10" + std::string(extension))).size(),
                  readText(folder / ("95" + std::string(extension))).size());
    }
}

// "-" as the input must work for a pipeline and for the commands info and pixel alike, and an
// empty stream must get a message of its own and not be called a damaged picture.
TEST(QVImageInputTest, DashReadsStandardInput)
{
    TemporaryFolder folder;
    const Pixels pixels = makePixels(9, 5, translucentGradientPixel);
    QVImageOutcome outcome = runQVImage(folder, {"-", "copy", folder / "out.png"}, pngOf(pixels));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    expectBitmapsEqual(decoded(readText(folder / "out.png")), pixels);
    // Standard input to standard output.
    outcome = runQVImage(folder, {"-", "resize", "3", "2", "-"}, pngOf(pixels));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Decoding the whole captured output also shows that no message was written into the picture's
    // bytes.
    EXPECT_EQ(decoded(outcome.out).width, 3);
    const Pixels opaque = solidPixels(2, 2, {10, 20, 30, 255});
    outcome = runQVImage(folder, {"pixel", "-", "1", "0"}, pngOf(opaque));
    EXPECT_EQ(outcome.out, "rgba: 10 20 30 255\n");
    // The first list spells out its type, which fixes the element type for the two plain lists
    // after it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-", "copy", folder / "empty.png"}, {"info", "-"}, {"pixel", "-", "0", "0"}}) {
        outcome = runQVImage(folder, arguments, "");
        EXPECT_EQ(outcome.status, 1) << arguments.front();
        EXPECT_EQ(outcome.err, "qvimage: -: standard input is empty\n");
    }
    // "--" ends the options: a file named like one is still a file.
    writeText(folder / "--debug", pngOf(pixels));
    // The bare name is found because this overload of runQVImage uses the folder as the child's
    // working folder. Without the "--" before it, the word would be read as the option.
    outcome = runQVImage(folder, {"info", "--", "--debug"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Compares the size line alone; the other facts have tests of their own.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), "--debug: 9x5");
}

// The PNG of `pixels` with a pHYs chunk of `pixelsPerMetre` after its header.
std::string pngWithResolution(const Pixels& pixels, std::uint32_t pixelsPerMetre)
{
    // Used with 5669 pixels per metre, which is 5669 × 0.0254 = 143.99 and shows as 144 dpi, and
    // with 3780, which is 96.01 and shows as 96 dpi.
    std::string png = pngOf(pixels);
    std::string chunk;
    // PNG stores its integers with the highest byte first, so the shifts run from 24 down to 0.
    auto be32 = [&chunk](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(v >> shift));
    };
    // The length counts the data alone: two resolutions of 4 bytes and 1 byte for the unit.
    be32(9);
    chunk += "pHYs";
    be32(pixelsPerMetre);
    be32(pixelsPerMetre);
    chunk.push_back(1);  // per metre
    // A chunk's checksum covers its type and data but not its length field. It therefore starts 4
    // bytes in and spans 4 + 9 = 13 bytes.
    be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), 13)));
    // Skips the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13, checksum 4,
    // so 33 bytes in all. pHYs has to stand after IHDR and before the first IDAT.
    const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    return png.insert(afterHeader, chunk);
}

// Builds one complete chunk: length, type, data, checksum. Since the checksum is worked out from
// what is passed in, callers can put any data in a chunk that still passes a reader's integrity
// check.
std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    auto be32 = [&chunk](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(v >> shift));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    // Type and data are joined first so that the checksum can run over one unbroken buffer.
    const std::string typed = type + data;
    chunk += typed;
    be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    return chunk;
}

// A whole PNG of zero samples, made by hand: a colour type, bit depth and interlace
// that the library's encoder never writes, and `extra` chunks before its data.
std::string handMadePNG(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace,
                        const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
    // With the two sides this makes the 13 bytes IHDR must have. The two zeros are the compression
    // and filter methods, for which PNG defines only 0. The braces append char by char, so zero
    // values are kept.
    ihdr += {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlace)};
    // Enough zero bytes for every row of every pass, filter bytes included; zlib
    // ignores nothing, libpng reads only what the rows need.
    const std::string rows(std::size_t{height} * (width * 8 + 8) * 2, '\0');
    // The rows allow 8 bytes a pixel, as much as 16-bit RGBA takes. For 5 × 2 that makes 2 × (5 ×
    // 8 + 8) × 2 = 192 bytes, where 16-bit grey needs 2 × (1 + 10) = 22. compressBound gives the
    // worst-case size, so compress cannot run out of room.
    std::string deflated(compressBound(static_cast<uLong>(rows.size())), '\0');
    // Goes in as the room available and comes back as the bytes used, to which the buffer is then
    // cut.
    uLongf length = static_cast<uLongf>(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &length, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    deflated.resize(length);
    std::string file = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", ihdr);
    // The extra chunks go between IHDR and IDAT because PNG requires tRNS and iCCP to come before
    // the image data.
    for (const auto& [type, data] : extra) file += pngChunk(type, data);
    return file + pngChunk("IDAT", deflated) + pngChunk("IEND", "");
}

// An iCCP chunk named `name` holding the sRGB profile that TIFF output embeds.
std::string iccpChunk(const std::string& name)
{
    // One pixel is enough: the picture is wanted just for the profile that comes with it.
    const CFRef<CGImage> image = makeCGImage(solidPixels(1, 1, kOpaqueRed));
    // The span below needs the address of an array of references, so the one page gets a named
    // variable that outlives the call.
    const CGImageRef page = image.get();
    const std::string tiff = asText(CGImageEncodeTIFF(std::span<const CGImageRef>(&page, 1)));
    // The profile is the one block in the file that starts with an ICC header's size
    // and carries its "acsp" signature 36 bytes in.
    const std::size_t signature = tiff.find("acsp");
    // Needs the signature to be present, and so depends on the TIFF encoder embedding a profile,
    // which the two-page TIFF case below expects as well.
    const std::size_t start = signature - 36;
    // The profile's first four bytes are its size, highest byte first: 00 00 02 0C would mean 524.
    // The casts to unsigned char keep bytes from 0x80 up from turning negative and spoiling the
    // other bits.
    const auto size = static_cast<std::size_t>(static_cast<unsigned char>(tiff[start]) << 24 |
                                               static_cast<unsigned char>(tiff[start + 1]) << 16 |
                                               static_cast<unsigned char>(tiff[start + 2]) << 8 |
                                               static_cast<unsigned char>(tiff[start + 3]));
    const std::string profile = tiff.substr(start, size);
    std::string deflated(compressBound(static_cast<uLong>(profile.size())), '\0');
    uLongf length = static_cast<uLongf>(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &length, reinterpret_cast<const Bytef*>(profile.data()),
             static_cast<uLong>(profile.size()));
    deflated.resize(length);
    // The first zero ends the name and the second is the compression method, deflate; the
    // compressed profile follows directly.
    return name + std::string(2, '\0') + deflated;
}

struct InfoCase {
    const char* name;
    // A function, so the picture is made when the test runs. The test calls it twice, once for the
    // file and once for standard input, so it must give the same bytes each time.
    std::function<std::string()> file;
    const char* expected;  // after "FILE: "
};

void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }

class QVImageInfoTest : public ::testing::TestWithParam<InfoCase> {};

// The file is called "picture" with no extension, so the format printed has to come from the
// bytes. Comparing the whole output also catches an extra, missing or reordered line.
TEST_P(QVImageInfoTest, PrintsTheHeadersFactsUnderTheSizeLine)
{
    TemporaryFolder folder;
    writeText(folder / "picture", GetParam().file());
    const QVImageOutcome outcome = runQVImage(folder, {"info", folder / "picture"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, folder / "picture" + ": " + GetParam().expected);
    // From standard input too, named "-".
    EXPECT_EQ(runQVImage(folder, {"info", "-"}, GetParam().file()).out, std::string("-: ") + GetParam().expected);
}

// The pages differ in size and in opacity, so the expected 6x4 shows that the size line describes
// the first page, while the page count shows that the second was seen.
std::string twoPageTIFF()
{
    const CFRef<CGImage> first = makeCGImage(makePixels(6, 4, translucentGradientPixel));
    const CFRef<CGImage> second = makeCGImage(solidPixels(2, 2, kOpaqueRed));
    const CGImageRef pages[] = {first.get(), second.get()};
    return asText(CGImageEncodeTIFF(pages));
}

// Points are pixels × 72 / dpi: 7 × 72 / 144 = 3.5 and 96 × 72 / 96 = 72. Alpha follows the file's
// layout and not its pixels, so the solid blue PNG, written as RGBA, still says yes. The tRNS
// chunk holds one 16-bit value for each of three channels and turns alpha to yes while the
// channels stay RGB. The iCCP chunk is named "display" but "sRGB built-in" is expected, so the
// name must come from inside the profile.
INSTANTIATE_TEST_SUITE_P(
    Formats, QVImageInfoTest,
    ::testing::Values(
        InfoCase{"PNGAt144Dpi", [] { return pngWithResolution(makePixels(7, 3, translucentGradientPixel), 5669); },
                 "7x3\n  format: PNG\n  points: 3.5x1.5\n  resolution: 144x144 dpi\n  pages: 1\n  alpha: yes\n"
                 "  bit depth: 8\n  channels: 4 (RGBA)\n  colour profile: none\n  compression: deflate\n"
                 "  interlace: none\n"},
        InfoCase{"PNGAt96Dpi", [] { return pngWithResolution(solidPixels(96, 48, kOpaqueBlue), 3780); },
                 "96x48\n  format: PNG\n  points: 72x36\n  resolution: 96x96 dpi\n  pages: 1\n  alpha: yes\n"
                 "  bit depth: 8\n  channels: 4 (RGBA)\n  colour profile: none\n  compression: deflate\n"
                 "  interlace: none\n"},
        InfoCase{"OpaqueGreyPNGAt16Bits", [] { return handMadePNG(5, 2, 16, 0, 0, {}); },
                 "5x2\n  format: PNG\n  points: 5x2\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: no\n"
                 "  bit depth: 16\n  channels: 1 (grey)\n  colour profile: none\n  compression: deflate\n"
                 "  interlace: none\n"},
        InfoCase{"RGBPNGWithTransparencyInterlaced", [] { return handMadePNG(5, 2, 8, 2, 1, {{"tRNS", std::string(6, '\0')}}); },
                 "5x2\n  format: PNG\n  points: 5x2\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: yes\n"
                 "  bit depth: 8\n  channels: 3 (RGB)\n  colour profile: none\n  compression: deflate\n"
                 "  interlace: Adam7\n"},
        InfoCase{"PNGWithAProfile", [] { return handMadePNG(5, 2, 8, 2, 0, {{"iCCP", iccpChunk("display")}}); },
                 "5x2\n  format: PNG\n  points: 5x2\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: no\n"
                 "  bit depth: 8\n  channels: 3 (RGB)\n  colour profile: yes (sRGB built-in)\n"
                 "  compression: deflate\n  interlace: none\n"},
        InfoCase{"JPEG", [] { return asText(CGImageEncodeJPEG(makeCGImage(kSmooth).get(), 90)); },
                 "64x48\n  format: JPEG\n  points: 64x48\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: no\n"
                 "  bit depth: 8\n  channels: 3 (YCbCr)\n  colour profile: none\n  compression: baseline\n"
                 "  interlace: none\n"},
        InfoCase{"TIFFOfTwoPages", twoPageTIFF,
                 "6x4\n  format: TIFF\n  points: 6x4\n  resolution: 72x72 dpi\n  pages: 2\n  alpha: yes\n"
                 "  bit depth: 8\n  channels: 4 (RGBA)\n  colour profile: yes (sRGB built-in)\n"
                 "  compression: none\n  interlace: none\n"},
        InfoCase{"OpaqueWebP", [] { return asText(CGImageEncodeWebP(makeCGImage(kSmooth).get(), 90)); },
                 "64x48\n  format: WebP\n  points: 64x48\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: no\n"
                 "  bit depth: 8\n  channels: 3 (RGB)\n  colour profile: none\n  compression: lossy\n"
                 "  interlace: none\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A PNG whose header declares `width` × `height`, checksums right, followed by
// `idat` as its image data.
std::string pngDeclaring(std::uint32_t width, std::uint32_t height, const std::string& idat)
{
    // The declared size and the data need not agree, so a file of a few hundred bytes can claim
    // 8192 × 8192. With correct checksums, a reader finds the mismatch no earlier than when it
    // decodes the data.
    std::string file = "\x89PNG\r\n\x1a\n";
    auto chunk = [&file](const std::string& type, const std::string& data) {
        auto be32 = [&file](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<char>(v >> shift));
        };
        be32(static_cast<std::uint32_t>(data.size()));
        const std::string typed = type + data;
        file += typed;
        be32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
    // Bit depth 8, colour type 6 (RGBA), then zero for compression, filter and interlace. The
    // explicit length is needed because a C string would end at the first zero.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", ihdr);
    // Stored as given and not compressed here, so a caller can pass bytes that are no deflate
    // stream at all.
    chunk("IDAT", idat);
    chunk("IEND", "");
    return file;
}

struct InputFailure {
    const char* name;
    // Lays out "input" in the folder, or leaves it out.
    std::function<void(const TemporaryFolder&)> prepare;
    const char* reason;
    bool headerShowsIt;  // false: only decoding finds it, so info succeeds
    // Set where the case depends on file permissions, which do not hold back the superuser; the
    // test is then skipped for that user.
    bool needsOrdinaryUser = false;
    const char* declaredSize = "";  // what info then prints
};

void PrintTo(const InputFailure& c, std::ostream* out) { *out << c.name; }

class QVImageInputFailureTest : public ::testing::TestWithParam<InputFailure> {};

// Sends the same bad input through five commands, as each must give the same reason in the same
// words whichever way it comes to read the file.
TEST_P(QVImageInputFailureTest, SaysWhatHappenedWithStatus1WhereverTheInputIsRead)
{
    const InputFailure& c = GetParam();
    if (c.needsOrdinaryUser && ::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    TemporaryFolder folder;
    c.prepare(folder);
    const std::string input = folder / "input", expected = "qvimage: " + input + ": " + c.reason + "\n";
    writeText(folder / "stamp.png", pngOf(solidPixels(4, 4, kOpaqueRed)));
    // The stamp is a good picture, there for the commands that take two. In draw the bad input is
    // the second picture, so the message must name that one and not the first file on the command
    // line.
    const std::vector<std::vector<std::string>> readers = {
        {"info", input},
        {input, "copy", folder / "out.png"},
        {"pixel", input, "0", "0"},
        {folder / "stamp.png", "draw", input, "0", "0", "2", "2", folder / "out.png"},
        {"trash-write", input, folder / "stamp.png", folder.path()},
    };
    for (const auto& arguments : readers) {
        SCOPED_TRACE(arguments.front() + " " + arguments[1]);
        const QVImageOutcome outcome = runQVImage(folder, arguments);
        // info must succeed on files whose header is whole, even those with broken data or a size
        // over the limit, and the size it prints is the one declared.
        if (arguments.front() == "info" && !c.headerShowsIt) {
            // Header fields only: what the header says, whatever the data after it.
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(outcome.out.rfind(input + ": " + c.declaredSize + "\n", 0), 0u) << outcome.out;
            continue;
        }
        EXPECT_EQ(outcome.status, 1);
        // Compares the first line alone, with its line end. If there were no line end, npos + 1
        // would wrap to 0 and the empty text would fail the comparison.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), expected);
        EXPECT_EQ(outcome.out, "");
        // The five commands share one folder, so checking after each run shows which of them left
        // an output behind.
        EXPECT_FALSE(isRegularFile(folder / "out.png"));
    }
}

// The limit is 8192 × 8192 = 67108864 pixels. 12000 × 8000 is 96000000 and 9000 × 9000 is
// 81000000, so both are refused for their size. The rows with false as their fifth value, or
// fourth without a user flag, are those whose header reads well.
INSTANTIATE_TEST_SUITE_P(
    Reasons, QVImageInputFailureTest,
    ::testing::Values(
        InputFailure{"Missing", [](const TemporaryFolder&) {}, "no such file", true},
        InputFailure{"EmptyFile", [](const TemporaryFolder& f) { writeText(f / "input", ""); }, "not a picture",
                     true},
        InputFailure{"Unreadable",
                     [](const TemporaryFolder& f) {
                         // The content is a valid picture, so the file mode is the one thing left
                         // that can make reading fail.
                         writeText(f / "input", pngOf(solidPixels(2, 2, kOpaqueRed)));
                         ::chmod((f / "input").c_str(), 0);
                     },
                     "permission denied", true, true},
        InputFailure{"Folder", [](const TemporaryFolder& f) { std::filesystem::create_directory(f / "input"); },
                     "is a folder", true},
        InputFailure{"Text", [](const TemporaryFolder& f) { writeText(f / "input", "a list of things to do\n"); },
                     "not a picture", true},
        InputFailure{"GIF", [](const TemporaryFolder& f) { writeText(f / "input", "GIF89a\x01\x00\x01\x00\x80"); },
                     "unsupported format (GIF)", true},
        InputFailure{"PNGCutInItsHeader",
                     [](const TemporaryFolder& f) {
                         // 20 bytes hold the signature (8), the chunk's length and type (4 + 4)
                         // and the width (4). The height is cut off, so even info has no size to
                         // print.
                         writeText(f / "input", pngOf(solidPixels(2, 2, kOpaqueRed)).substr(0, 20));
                     },
                     "damaged PNG", true},
        InputFailure{"PNGWithDamagedData",
                     [](const TemporaryFolder& f) { writeText(f / "input", pngDeclaring(4, 4, "not deflate data")); },
                     "damaged PNG", false, false, "4x4"},
        InputFailure{"PNGWithShortImageData",
                     [](const TemporaryFolder& f) {
                         // Exactly at the limit, so the size is accepted and the failure has to
                         // come from the data, which is far too short for the rows declared.
                         writeText(f / "input", pngDeclaring(8192, 8192, std::string(64, '\0')));
                     },
                     "damaged PNG", false, false, "8192x8192"},
        InputFailure{"PNGCutAfter500Bytes",
                     [](const TemporaryFolder& f) {
                         // The cut falls well past the 33 bytes of signature and header, so the
                         // size can still be read while the pixel data ends early.
                         writeText(f / "input", pngOf(makePixels(256, 256, gradientPixel)).substr(0, 500));
                     },
                     "damaged PNG", false, false, "256x256"},
        InputFailure{"PNGTooLarge",
                     [](const TemporaryFolder& f) {
                         // The data is as useless as in the case above, but the reason expected is
                         // the size, so the limit must be checked before any decoding.
                         writeText(f / "input", pngDeclaring(12000, 8000, std::string(64, '\0')));
                     },
                     "too large: 12000 × 8000 exceeds the limit of 8192 × 8192 (67108864 pixels)", false, false,
                     "12000x8000"},
        InputFailure{"JPEGTooLarge",
                     [](const TemporaryFolder& f) {
                         // The frame header's sides, patched: 9000 × 9000.
                         std::string jpeg = asText(CGImageEncodeJPEG(makeCGImage(kSmooth).get(), 90));
                         // FF C0 marks a baseline frame header. After the marker come 2 bytes of
                         // length and 1 of precision, so height and width start 5 bytes in. 0x2328
                         // is 9000, and as both sides get the same value their order does not
                         // matter.
                         const std::size_t sof = jpeg.find("\xff\xc0");
                         jpeg.replace(sof + 5, 4, "\x23\x28\x23\x28");
                         writeText(f / "input", jpeg);
                     },
                     "too large: 9000 × 9000 exceeds the limit of 8192 × 8192 (67108864 pixels)", false, false,
                     "9000x9000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OutputFailure {
    const char* name;
    const char* output;  // in the folder
    // Runs after in.png has been written, so it can set up the output's place or replace the input
    // as well.
    std::function<void(const TemporaryFolder&)> prepare;
    const char* reason;
    bool needsOrdinaryUser = false;
};

void PrintTo(const OutputFailure& c, std::ostream* out) { *out << c.name; }

class QVImageOutputFailureTest : public ::testing::TestWithParam<OutputFailure> {};

TEST_P(QVImageOutputFailureTest, SaysWhyNothingWasWritten)
{
    const OutputFailure& c = GetParam();
    if (c.needsOrdinaryUser && ::geteuid() == 0) GTEST_SKIP() << "the superuser writes in every folder";
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(solidPixels(2, 2, kOpaqueRed)));
    c.prepare(folder);
    const std::string output = folder / c.output;
    const QVImageOutcome outcome = runQVImage(folder, {folder / "in.png", "copy", output});
    EXPECT_EQ(outcome.status, 1);
    // Compares all of standard error, so the reason must be the one and only line.
    EXPECT_EQ(outcome.err, "qvimage: " + output + ": cannot be written: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, QVImageOutputFailureTest,
    ::testing::Values(OutputFailure{"MissingFolder", "missing/out.png", [](const TemporaryFolder&) {}, "no such folder"},
                      OutputFailure{"Folder", "out.png",
                                    [](const TemporaryFolder& f) { std::filesystem::create_directory(f / "out.png"); },
                                    "is a folder"},
                      OutputFailure{"ReadOnlyFolder", "locked/out.jpg",
                                    [](const TemporaryFolder& f) {
                                        // Mode 0500 lets the folder be listed and entered but not
                                        // written in. The superuser is not bound by it, hence the
                                        // flag at the end of this case.
                                        std::filesystem::create_directory(f / "locked");
                                        ::chmod((f / "locked").c_str(), 0500);
                                    },
                                    "permission denied", true},
                      OutputFailure{"WebPTooWide", "wide.webp",
                                    [](const TemporaryFolder& f) {
                                        // One pixel wider than WebP allows, yet just 16384 pixels
                                        // in all, so the input passes the size limit and the
                                        // refusal comes from the output format.
                                        writeText(f / "in.png", pngOf(solidPixels(16384, 1, kOpaqueRed)));
                                    },
                                    "WebP holds at most 16383 pixels a side"}),
    [](const auto& info) { return std::string(info.param.name); });

// 3 is a well-formed number, so the command line is accepted and the library's own check refuses
// the value. Status 3 keeps this apart from usage errors (2) and file failures (1).
TEST(QVImagePreconditionTest, PrintsTheLibrarysMessageAndItsSourceOnlyWithDebug)
{
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(solidPixels(3, 2, kOpaqueRed)));
    const std::vector<std::string> outside = {folder / "in.png", "brightness", "3", folder / "out.png"};
    QVImageOutcome outcome = runQVImage(folder, outside);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, "qvimage: Brightness must be between 0 and 2.\n");
    std::vector<std::string> debugged = outside;
    // Added after the output name, so this also shows that options are accepted at the end of the
    // line.
    debugged.push_back("--debug");
    outcome = runQVImage(folder, debugged);
    EXPECT_EQ(outcome.status, 3);
    // regex_match must cover the whole text. The place in the source is matched by its shape, some
    // name, a word and a number, so moving the check in the library does not break the test.
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex(R"(qvimage: Brightness must be between 0 and 2\. \(\S+, \w+:\d+\)\n)")))
        << outcome.err;
}

TEST(QVImageVersionTest, VersionAndShortHelpExitWith0)
{
    TemporaryFolder folder;
    QVImageOutcome outcome = runQVImage(folder, {"--version"});
    EXPECT_EQ(outcome.status, 0);
    // The number itself is left open, so a new version needs no change here.
    EXPECT_TRUE(std::regex_match(outcome.out, std::regex(R"(qvimage \d+\.\d+\.\d+\n)"))) << outcome.out;
    EXPECT_EQ(runQVImage(folder, {"-V"}).out, outcome.out);
    outcome = runQVImage(folder, {"-h"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, runQVImage(folder, {"--help"}).out);
    // The long help was just found equal to the short one, so these words are checked for both.
    // They cover options, output formats, where points are counted from, the size limit and what
    // info reads.
    for (const char* word : {"--quality N", "--format F", "--compression C", "--debug", "-V, --version",
                             "-v, --verbose", ".webp", "from the top-left pixel", "8192 × 8192", "header fields only"})
        EXPECT_NE(outcome.out.find(word), std::string::npos) << word;
}

}  // namespace
