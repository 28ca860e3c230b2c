// qvimage run as a separate process: exit statuses, messages, and output files whose
// pixels are read back through the library.
#include "QVImageRun.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/imageio/CGImageEncoding.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace bitmaptest;

// Encodes through the library's own encoder and returns the full path, ready to hand to qvimage as
// an argument. Building the string from a byte range keeps zero bytes, at which a C string would
// end.
std::string writePNG(const TemporaryFolder& folder, const std::string& name, const Pixels& pixels)
{
    const CFRef<CGImage> image = makeCGImage(pixels);
    const std::vector<std::uint8_t> png = CGImageEncodePNG(image.get());
    const std::string path = folder / name;
    writeText(path, std::string(png.begin(), png.end()));
    return path;
}

// Decodes in this process, independently of the qvimage run that wrote the file. A file that
// cannot be decoded gives an empty Pixels, so the caller's comparison fails instead of a null
// picture being used.
Pixels readBack(const std::string& path)
{
    const auto picture = NSImage::initWithContentsOfFile(path);
    if (!picture) return {};
    return pixelsOf(*QVImageBitmapRep::initWithImage(picture.get()));
}

// GoogleTest builds a new fixture object for each test, so names such as in.png and p.png can be
// used again without one test seeing another's files.
class QVImageProcessTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

// One unreadable file must not stop the run or hide what was learnt of the others: good files go
// to standard output, bad ones to standard error, and the exit status covers them all.
TEST_F(QVImageProcessTest, InfoPrintsEachSizeAndFailsForAnUnreadableFile)
{
    const std::string a = writePNG(folder, "a.png", makePixels(7, 3, gradientPixel));
    const std::string b = writePNG(folder, "b.png", makePixels(1, 256, gradientPixel));
    writeText(folder / "junk.png", "not a png at all");
    // "FILE: WIDTHxHEIGHT" first, as scripts read it, then the header's other facts.
    auto block = [](const std::string& file, const std::string& size, const std::string& alpha) {
        // The same text serves for pixels and points because at 72 dpi one pixel is one point: 7x3
        // pixels are 7x3 points.
        return file + ": " + size + "\n  format: PNG\n  points: " + size +
               "\n  resolution: 72x72 dpi\n  pages: 1\n  alpha: " + alpha +
               "\n  bit depth: 8\n  channels: 4 (RGBA)\n  colour profile: none\n  compression: deflate\n"
               "  interlace: none\n";
    };
    QVImageOutcome r = runQVImage(folder, {"info", a, b});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, block(a, "7x3", "yes") + block(b, "1x256", "yes"));
    // The two failures have different causes, so each needs its own reason, and the messages must
    // come in argument order.
    r = runQVImage(folder, {"info", a, folder / "junk.png", folder / "missing.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, block(a, "7x3", "yes"));
    EXPECT_EQ(r.err, "qvimage: " + folder / "junk.png" + ": not a picture\nqvimage: " + folder / "missing.png" +
                         ": no such file\n");
}

TEST_F(QVImageProcessTest, PixelPrintsStraightColoursFromTheTopLeft)
{
    // The picture's pixels are premultiplied; pixel prints them straight, as the PNG
    // file stores them and as set-pixel and ellipse take colours.
    Pixels pixels = solidPixels(3, 2, kOpaqueBlack);
    pixels.at(2, 0) = {10, 20, 30, 255};
    // Straight red is 64 × 255 / 128 = 127.5, printed as 128, and green is 32 × 255 / 128 = 63.75,
    // printed as 64.
    pixels.at(0, 1) = {64, 32, 0, 128};
    // Alpha 0 leaves nothing to divide by, so the straight colour is expected as four zeros.
    pixels.at(1, 1) = {0, 0, 0, 0};
    const std::string path = writePNG(folder, "p.png", pixels);
    const struct {
        const char *x, *y, *expected;
    } cases[] = {{"2", "0", "rgba: 10 20 30 255\n"}, {"0", "1", "rgba: 128 64 0 128\n"}, {"1", "1", "rgba: 0 0 0 0\n"}};
    for (const auto& c : cases) {
        const QVImageOutcome r = runQVImage(folder, {"pixel", path, c.x, c.y});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected) << c.x << ", " << c.y;
    }
    // What set-pixel writes, pixel reads back.
    ASSERT_EQ(runQVImage(folder, {path, "set-pixel", "1", "0", "1", "0.5", "0", "0.5", folder / "q.png"}).status, 0);
    // 0.5 × 255 is 127.5 and comes back as 128 for both green and alpha. Red still reads 255,
    // which shows that the half alpha did not darken the colour on its way through the file.
    EXPECT_EQ(runQVImage(folder, {"pixel", folder / "q.png", "1", "0"}).out, "rgba: 255 128 0 128\n");
}

TEST_F(QVImageProcessTest, PointOutsideIsAUsageErrorInPlainWords)
{
    const std::string path = writePNG(folder, "p.png", solidPixels(3, 2, kOpaqueRed));
    // In a 3 × 2 picture x runs from 0 to 2 and y from 0 to 1, so the first two points are just
    // one step too far. The third also shows that "-1" is taken as a number and not as an unknown
    // option.
    for (const auto& point : std::vector<std::pair<std::string, std::string>>{{"3", "0"}, {"0", "2"}, {"-1", "0"}}) {
        const QVImageOutcome r = runQVImage(folder, {"pixel", path, point.first, point.second});
        EXPECT_EQ(r.status, 2) << point.first << ", " << point.second;
        EXPECT_EQ(r.err, "qvimage: point (" + point.first + ", " + point.second +
                             ") is outside the 3 × 2 picture\ntry 'qvimage --help'\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(QVImageProcessTest, PipelineWritesTheResultAsPNG)
{
    const std::string input = writePNG(folder, "in.png", makePixels(200, 100, quadrants(200, 100)));
    const std::string output = folder / "out.png";
    const QVImageOutcome r = runQVImage(folder, {input, "copy", "fit", "100", "100", "copy", output});
    EXPECT_EQ(r.status, 0) << r.err;
    // Fitting 200 × 100 into 100 × 100 halves it to 100 × 50, and centring leaves (100 - 50) / 2 =
    // 25 empty rows above and below; hence the rectangle 0, 25, 100, 50.
    EXPECT_TRUE(showsPicture(readBack(output), 0, 25, 100, 50, 200, 100, quadrants(200, 100)));
    // Input and output are the same file here, so qvimage has to finish reading it before the
    // result replaces it.
    const QVImageOutcome resized = runQVImage(folder, {output, "resize", "10", "20", "fill", "20", "10", output});
    EXPECT_EQ(resized.status, 0) << resized.err;
    // The last step decides the size: resize makes 10 × 20, then fill makes 20 × 10.
    EXPECT_TRUE(BMPointEquals({readBack(output).width, readBack(output).height}, {20, 10}));
}

TEST_F(QVImageProcessTest, StepsApplyInOrder)
{
    const std::string input = writePNG(folder, "in.png", makePixels(40, 20, gradientPixel));
    // The whole picture at scale 1 then cut to the middle: the same as filling at once.
    ASSERT_EQ(runQVImage(folder, {input, "fill", "20", "20", folder / "a.png"}).status, 0);
    // Filling 20 × 20 from 40 × 20 needs scale max(20/40, 20/20) = 1, so nothing is resampled. (40
    // - 20) / 2 = 10 columns go from each side, and output column 0 is input column 10.
    expectBitmapsEqual(readBack(folder / "a.png"),
                       makePixels(20, 20, [](std::int64_t x, std::int64_t y) { return gradientPixel(x + 10, y); }));
    ASSERT_EQ(runQVImage(folder, {input, "resize", "20", "20", "fill", "40", "20", folder / "b.png"}).status, 0);
    // Run the other way round, the two steps would end at 20 wide.
    EXPECT_EQ(readBack(folder / "b.png").width, 40);
}

struct UsageCase {
    const char* name;
    // "IN" stands for the input file, "OUT" for out.png beside it and "OUT.x" for out.x.
    std::vector<std::string> arguments;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the bytes
// of the struct.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class QVImageUsageTest : public ::testing::TestWithParam<UsageCase> {};

// A wrong command line must be refused before any work is done. The folder is a local because this
// parameterised fixture holds none.
TEST_P(QVImageUsageTest, ExitsWithStatus2AndWritesNothing)
{
    TemporaryFolder folder;
    const std::string input = writePNG(folder, "in.png", solidPixels(4, 4, kOpaqueRed));
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& a : arguments) {
        // The text after the first three letters is kept, so "OUT.gif" becomes out.gif and
        // "OUT_without_extension" becomes out_without_extension. A plain "OUT" gets .png. Words
        // that neither equal "IN" nor start with "OUT" pass unchanged.
        if (a == "IN") a = input;
        else if (a.rfind("OUT", 0) == 0) a = folder / ("out" + (a == "OUT" ? std::string(".png") : a.substr(3)));
    }
    const QVImageOutcome r = runQVImage(folder, arguments);
    EXPECT_EQ(r.status, 2);
    // One line that says what is wrong, then where to look; not the whole usage text.
    EXPECT_EQ(r.err.rfind("qvimage: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with("\ntry 'qvimage --help'\n")) << r.err;
    // Together with the two checks above, two line ends mean exactly one line of message and one
    // line of hint.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_EQ(r.out, "");
    // The files that carry the child's streams are also kept in this folder, so runQVImage must
    // have removed them by the time it returns for this to hold.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"in.png"}));
}

// The case names become part of the test names, so they must be unique and hold only characters
// GoogleTest accepts there. "Overflowing" is a run of digits too large for 64 bits, to be refused
// and not wrapped. "VerboseIsNoFile" leaves one file name once -v is taken as an option. Several
// cases pair a valid option with an output or a command that has no use for it, which is an error
// and not silently ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, QVImageUsageTest,
    ::testing::Values(UsageCase{"OnlyInput", {"IN"}},
                      UsageCase{"UnknownOperation", {"IN", "blur", "OUT"}},
                      UsageCase{"MissingArgument", {"IN", "resize", "10", "OUT"}},
                      UsageCase{"NotANumber", {"IN", "resize", "ten", "10", "OUT"}},
                      UsageCase{"Fractional", {"IN", "fit", "10.5", "10", "OUT"}},
                      UsageCase{"ZeroSide", {"IN", "fill", "0", "10", "OUT"}},
                      UsageCase{"NegativeSide", {"IN", "resize", "10", "-3", "OUT"}},
                      UsageCase{"Overflowing", {"IN", "resize", "99999999999999999999", "1", "OUT"}},
                      UsageCase{"InfoWithoutFile", {"info"}}, UsageCase{"PixelWithoutPoint", {"pixel", "IN", "1"}},
                      UsageCase{"PixelNotANumber", {"pixel", "IN", "1", "y"}},
                      UsageCase{"UnknownExtension", {"IN", "copy", "OUT.gif"}},
                      UsageCase{"NoExtension", {"IN", "copy", "OUT_without_extension"}},
                      UsageCase{"QualityAbove100", {"IN", "--quality", "101", "OUT.jpg"}},
                      UsageCase{"QualityNotANumber", {"IN", "--quality=high", "OUT.webp"}},
                      UsageCase{"QualityWithoutValue", {"IN", "OUT.jpg", "--quality"}},
                      UsageCase{"QualityForPNG", {"IN", "--quality", "50", "OUT"}},
                      UsageCase{"QualityForACommand", {"info", "IN", "--quality", "50"}},
                      UsageCase{"FormatForAFile", {"--format", "jpeg", "IN", "OUT.jpg"}},
                      UsageCase{"UnknownFormat", {"--format", "gif", "IN", "-"}},
                      UsageCase{"UnknownOption", {"--bogus", "IN", "OUT"}},
                      UsageCase{"VerboseIsNoFile", {"-v", "IN"}},
                      UsageCase{"CompressionForPNG", {"IN", "--compression", "lzw", "OUT"}},
                      UsageCase{"UnknownCompression", {"IN", "--compression", "zip", "OUT.tif"}},
                      UsageCase{"CompressionForACommand", {"info", "IN", "--compression=none"}},
                      UsageCase{"FormatForAFileWithoutExtension", {"--format", "png", "IN", "OUT_plain"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The command lines here are well formed, so the failures are those of the files: status 1, not
// the 2 of a usage error, with the path at fault named in the message.
TEST_F(QVImageProcessTest, UnreadableInputOrUnwritableOutputIsStatus1)
{
    writeText(folder / "junk.png", "junk");
    QVImageOutcome r = runQVImage(folder, {folder / "junk.png", "copy", folder / "out.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(folder / "junk.png"), std::string::npos) << r.err;
    EXPECT_FALSE(isRegularFile(folder / "out.png"));

    const std::string input = writePNG(folder, "in.png", solidPixels(4, 4, kOpaqueRed));
    // The parent folder does not exist, and qvimage is expected to report that, not to create it.
    const std::string unwritable = folder / "no-such-folder/out.png";
    r = runQVImage(folder, {input, "resize", "2", "2", unwritable});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(unwritable), std::string::npos) << r.err;
}

// The old output is plain text, not a picture, so opening or truncating it too early would show at
// once.
TEST_F(QVImageProcessTest, FailedWriteLeavesTheOldOutputWhole)
{
    const std::string input = writePNG(folder, "in.png", solidPixels(4, 4, kOpaqueRed));
    const std::string output = folder / "out.png";
    writeText(output, "previous contents");
    // A step whose canvas the library refuses leaves no picture: nothing is written.
    const QVImageOutcome r = runQVImage(folder, {input, "resize", "600000000", "1", output});
    // 600000000 is a well-formed side, so this is a failure while running and not a usage error.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
    EXPECT_EQ(readText(output), "previous contents");
    // The exact list of names also rules out a half-written temporary file left beside the output.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"in.png", "out.png"}));
}

// Help that was asked for belongs on standard output with status 0, unlike the hint that follows a
// usage error on standard error.
TEST_F(QVImageProcessTest, HelpListsEveryWordAndExitsWith0)
{
    const QVImageOutcome r = runQVImage(folder, {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"resize W H", "fit W H", "fill W H", "copy", "info FILE", "pixel FILE X Y", "Exit statuses"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
