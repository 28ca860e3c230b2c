// qvimage as a process: every message's prefix, the synopsis for an empty line,
// --verbose, sizes past the bitmap limit, points from the top left everywhere, device
// and FIFO outputs, and TIFF compression.

#include "QVImageRun.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageHeader.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace bitmaptest;

namespace {

std::string pngOf(const Pixels& pixels)
{
    const std::vector<std::uint8_t> png = CGImageEncodePNG(makeCGImage(pixels).get());
    return {png.begin(), png.end()};
}

// Takes bytes rather than a path, so the same check serves standard output, a FIFO and a file.
// Bytes that do not decode give empty Pixels, which then fail the caller's comparison.
Pixels decoded(const std::string& bytes)
{
    const auto picture = NSImage::initWithData(NSData(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    if (!picture) return {};
    return pixelsOf(*QVImageBitmapRep::initWithImage(picture.get()));
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty text gives none. Callers
// rely on this when they count lines or take the last one.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Words with "IN" for in.png and "OUT" for out.png in the folder.
std::vector<std::string> placed(const TemporaryFolder& folder, std::vector<std::string> words)
{
    // Only whole words are replaced, so "no-such-folder/out.png" passes through unchanged.
    for (std::string& word : words) {
        if (word == "IN") word = folder / "in.png";
        else if (word == "OUT") word = folder / "out.png";
    }
    return words;
}

TEST(QVImageMessageTest, NoArgumentsPrintsTheSynopsisAndPointsToHelp)
{
    TemporaryFolder folder;
    const QVImageOutcome outcome = runQVImage(folder, {});
    EXPECT_EQ(outcome.status, 2);
    // The synopsis goes to standard error, so a pipeline reading standard output receives no text
    // in place of a picture.
    EXPECT_EQ(outcome.out, "");
    const std::vector<std::string> lines = linesOf(outcome.err);
    // Room for the message, two synopsis lines and the pointer to help. It must be an assertion
    // that stops the test, as front() and back() below need a line to exist.
    ASSERT_GE(lines.size(), 4u) << outcome.err;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(lines.front().rfind("qvimage: ", 0), 0u);
    EXPECT_NE(outcome.err.find("qvimage [OPTION...] INPUT OPERATION... OUTPUT\n"), std::string::npos);
    EXPECT_NE(outcome.err.find("qvimage info FILE...\n"), std::string::npos);
    EXPECT_EQ(lines.back(), "try 'qvimage --help'");
    // The synopsis only: no operation list.
    EXPECT_EQ(outcome.err.find("Operations:"), std::string::npos);
}

struct MessageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class QVImagePrefixTest : public ::testing::TestWithParam<MessageCase> {};

// Each case makes its own folder with one good picture and one file that is not a picture, then
// goes through every line of the error stream, not just the first.
TEST_P(QVImagePrefixTest, EveryMessageStartsWithTheProgramsName)
{
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(solidPixels(4, 4, kOpaqueRed)));
    writeText(folder / "junk.png", "junk");
    const QVImageOutcome outcome = runQVImage(folder, placed(folder, GetParam().arguments));
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.err;
    const std::vector<std::string> lines = linesOf(outcome.err);
    // Without this, a silent failure would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // The pointer to help is the one line allowed to go without the prefix.
        if (line != "try 'qvimage --help'") {
            EXPECT_EQ(line.rfind("qvimage: ", 0), 0u) << line;
        }
    }
}

// The cases cover each failing status: 1 for files that cannot be read or written, 2 for an
// unknown operation, and 3 for a value out of range, here a quality of 2 where 1 is the most.
INSTANTIATE_TEST_SUITE_P(
    Messages, QVImagePrefixTest,
    ::testing::Values(MessageCase{"MissingInput", {"missing.png", "copy", "OUT"}, 1},
                      MessageCase{"JunkInput", {"junk.png", "copy", "OUT"}, 1},
                      MessageCase{"InfoOfJunk", {"info", "junk.png", "missing.png"}, 1},
                      MessageCase{"UnwritableOutput", {"IN", "copy", "no-such-folder/out.png"}, 1},
                      MessageCase{"DrawUnreadable", {"IN", "draw", "missing.png", "0", "0", "1", "1", "OUT"}, 1},
                      MessageCase{"TrashWriteOfJunk", {"trash-write", "junk.png", "IN", "."}, 1},
                      MessageCase{"UsageError", {"IN", "blur", "OUT"}, 2},
                      MessageCase{"Precondition", {"IN", "quality", "2", "OUT"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct TooLargeCase {
    const char* name;
    std::vector<std::string> steps;
    const char* message;  // after "qvimage: OUT: not written: "
};

void PrintTo(const TooLargeCase& c, std::ostream* out) { *out << c.name; }

class QVImageTooLargeTest : public ::testing::TestWithParam<TooLargeCase> {};

// The input is a mere 4 by 4 pixels, so it is the size asked for by the step that breaks the
// limit, not the picture read.
TEST_P(QVImageTooLargeTest, SaysTooLargeAndNamesTheLimitInOneLine)
{
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(solidPixels(4, 4, kOpaqueRed)));
    std::vector<std::string> arguments = GetParam().steps;
    arguments.insert(arguments.begin(), folder / "in.png");
    arguments.push_back(folder / "out.png");
    const QVImageOutcome outcome = runQVImage(folder, arguments);
    EXPECT_EQ(outcome.status, 1);
    // No line of the library's own: this one alone.
    EXPECT_EQ(outcome.err, "qvimage: " + folder / "out.png" + ": not written: " + GetParam().message +
                               " exceeds the limit of 536870911 pixels (about 23170 × 23170)\n");
    // A refused step must leave no output file, not even an empty one.
    EXPECT_FALSE(isRegularFile(folder / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QVImageTooLargeTest,
    ::testing::Values(TooLargeCase{"Resize", {"resize", "100000", "100000"}, "resize: too large: 100000 × 100000"},
                      TooLargeCase{"Fit", {"fit", "30000", "20000"}, "fit: too large: 30000 × 20000"},
                      TooLargeCase{"Fill", {"fill", "536870912", "1"}, "fill: too large: 536870912 × 1"},
                      TooLargeCase{"Cropped", {"cropped", "0", "0", "1000000", "1000000"},
                                   "cropped: too large: 1000000 × 1000000"},
                      TooLargeCase{"Crop", {"crop", "0", "0", "40000.4", "20000"}, "crop: too large: 40000 × 20000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QVImageVerboseTest, SaysWhatWasDoneAndHowLongItTookOnStandardError)
{
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(solidPixels(8, 6, kOpaqueRed)));
    // Both spellings of the option must give the same report.
    for (const char* flag : {"-v", "--verbose"}) {
        const QVImageOutcome outcome =
            runQVImage(folder, {flag, folder / "in.png", "resize", "4", "3", "crop", "1", "1", "2", "2", "-"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The picture goes to standard output and the report to standard error, so the bytes still
        // decode. The input shrinks from 8 by 6 to 4 by 3, then to 2 by 2.
        EXPECT_EQ(decoded(outcome.out).width, 2);
        const std::vector<std::string> lines = linesOf(outcome.err);
        // One line for reading, one for each of the two steps and one for writing. The count must
        // hold before the loop, which uses the line's index to pick from four patterns.
        ASSERT_EQ(lines.size(), 4u) << outcome.err;
        // Times differ from run to run, so only their form is matched, with one decimal. Each
        // step's line repeats its arguments and gives the size after that step.
        const char* patterns[] = {R"(qvimage: read \S+in\.png: 8x6 \(\d+\.\d ms\))",
                                  R"(qvimage: resize 4 3: 4x3 \(\d+\.\d ms\))",
                                  R"(qvimage: crop 1 1 2 2: 2x2 \(\d+\.\d ms\))", R"(qvimage: wrote - \(\d+\.\d ms\))"};
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i];
    }
    // Without it, nothing but the picture.
    EXPECT_EQ(runQVImage(folder, {folder / "in.png", "copy", "-"}).err, "");
}

// Row 2 of 8 is off centre on purpose: counted from the bottom it would be row 5, so an operation
// that starts from the wrong edge picks another pixel.
TEST(QVImagePointTest, EveryWordCountsFromTheTopLeftPixel)
{
    TemporaryFolder folder;
    writeText(folder / "in.png", pngOf(makePixels(10, 8, gradientPixel)));
    // set-pixel marks (7, 2); crop and cropped at (7, 2) find it at their own (0, 0),
    // and pixel reads it at (7, 2).
    ASSERT_EQ(runQVImage(folder, {folder / "in.png", "set-pixel", "7", "2", "0", "1", "0", "1", folder / "m.png"}).status,
              0);
    EXPECT_EQ(runQVImage(folder, {"pixel", folder / "m.png", "7", "2"}).out, "rgba: 0 255 0 255\n");
    // The 2 by 3 piece lies wholly inside the 10 by 8 picture, so the three crop operations should
    // agree on its size and on its first pixel.
    for (const char* step : {"crop", "crop-top", "cropped"}) {
        const QVImageOutcome outcome =
            runQVImage(folder, {folder / "m.png", step, "7", "2", "2", "3", folder / "piece.png"});
        ASSERT_EQ(outcome.status, 0) << step << ": " << outcome.err;
        EXPECT_EQ(runQVImage(folder, {"pixel", folder / "piece.png", "0", "0"}).out, "rgba: 0 255 0 255\n") << step;
        EXPECT_EQ(decoded(readText(folder / "piece.png")).height, 3) << step;
    }
}

TEST(QVImageDeviceOutputTest, DevStdoutAndFIFOsTakeFormatOrPNG)
{
    TemporaryFolder folder;
    // Translucent pixels make the comparison cover alpha as well as colour.
    const Pixels pixels = makePixels(6, 5, translucentGradientPixel);
    writeText(folder / "in.png", pngOf(pixels));
    // A device path has no file extension to choose a format by, so the format comes from
    // --format, or is PNG when that is not given.
    const struct {
        std::vector<std::string> options;
        std::string_view format;
    } cases[] = {{{}, "PNG"}, {{"--format", "tiff"}, "TIFF"}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        for (const std::string& word : {folder / "in.png", std::string("copy"), std::string("/dev/stdout")})
            arguments.push_back(word);
        const QVImageOutcome outcome = runQVImage(folder, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The format is read from the written header, because decoding alone would accept either
        // one.
        EXPECT_EQ(CGImageHeaderRead(std::vector<std::uint8_t>(outcome.out.begin(), outcome.out.end())).formatName,
                  c.format);
        expectBitmapsEqual(decoded(outcome.out), pixels);
    }
    // A FIFO is written in place, not replaced by a file.
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // The reader must start before qvimage does: opening a FIFO for writing normally waits until
    // something has it open for reading, and this thread would be held up in runQVImage with no
    // one to read.
    std::thread reader([&] { received = readText(fifo); });
    const QVImageOutcome outcome = runQVImage(folder, {folder / "in.png", "copy", fifo});
    // The thread fills the received string, so it may be looked at only after the join. The read
    // ends once qvimage closes its end of the pipe.
    reader.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    expectBitmapsEqual(decoded(received), pixels);
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    // Had the output been written to a temporary file and renamed over the path, this would now be
    // a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(runQVImage(folder, {"--format", "jpeg", folder / "in.png", "copy", "/dev/null"}).status, 0);
}

TEST(QVImageTIFFOutputTest, DeflateByDefaultAndEachCompressionDecodesBackExactly)
{
    TemporaryFolder folder;
    // Each of the 65536 pixels has its own x and y in red and green, so a misplaced row or column
    // shows up, while the steady blue and alpha leave something to compress.
    const Pixels pixels = makePixels(256, 256, [](std::int64_t x, std::int64_t y) {
        return RGBA{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 40, 255};
    });
    writeText(folder / "in.png", pngOf(pixels));
    // No option and an explicit deflate must report the same compression. The value is accepted
    // both as a separate word and after an equals sign. Each expected line ends with a newline, so
    // that a longer name starting the same way does not match.
    const struct {
        std::vector<std::string> options;
        const char* file;
        const char* infoLine;
    } cases[] = {{{}, "default.tif", "  compression: deflate\n"},
                 {{"--compression", "none"}, "none.tif", "  compression: none\n"},
                 {{"--compression=LZW"}, "lzw.tif", "  compression: LZW\n"},
                 {{"--compression", "deflate"}, "deflate.tif", "  compression: deflate\n"}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        for (const std::string& word : {folder / "in.png", std::string("copy"), folder / c.file})
            arguments.push_back(word);
        const QVImageOutcome outcome = runQVImage(folder, arguments);
        ASSERT_EQ(outcome.status, 0) << c.file << ": " << outcome.err;
        expectBitmapsEqual(decoded(readText(folder / c.file)), pixels);
        EXPECT_NE(runQVImage(folder, {"info", folder / c.file}).out.find(c.infoLine), std::string::npos) << c.file;
    }
    const std::size_t none = readText(folder / "none.tif").size();
    // The pixels alone take 256 × 256 × 4 = 262144 bytes, and the file's header and tags come on
    // top, so an uncompressed file must be larger than that.
    EXPECT_GT(none, 256u * 256 * 4);
    // Multiplying the compressed size avoids integer division: deflate must come in under a
    // quarter of the uncompressed file, and LZW under half.
    EXPECT_LT(readText(folder / "default.tif").size() * 4, none);
    EXPECT_LT(readText(folder / "lzw.tif").size() * 2, none);
}

}  // namespace
