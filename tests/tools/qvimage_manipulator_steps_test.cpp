// qvimage's crop, rotation, draw and colour steps run as processes on generated PNGs.

#include "QVImageRun.h"
#include "QVImageBitmapRep/OSCommonImage.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/imageio/CGImageEncoding.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bitmaptest;

namespace {

// Expected pictures in this file are computed from these two pixel arrays, so they must stay above
// kExactSteps: namespace-scope variables in one source file are initialised in the order they are
// written. The sides are unequal, 100 by 50, so a step that mixes up width and height cannot pass.
const Pixels kInput = makePixels(100, 50, gradientPixel);
// The gradient is read with its coordinates swapped, so that a drawn stamp can be told apart from
// the input underneath it.
const Pixels kStamp = makePixels(20, 10, [](std::int64_t x, std::int64_t y) { return gradientPixel(y, x); });

// googletest builds a new fixture object for each test, so each one has its own folder and never
// sees another test's out.png. A test passes steps to run(), checks the exit status, then reads
// the result through outputPixels().
class QVImageManipulatorStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no process starts without a folder to
        // work in.
        ASSERT_FALSE(folder_.path().empty());
        writePicture(folder_ / "in.png", kInput);
        writePicture(folder_ / "stamp.png", kStamp);
    }

    static void writePicture(const std::string& path, const Pixels& pixels)
    {
        const std::vector<std::uint8_t> png = CGImageEncodePNG(makeCGImage(pixels).get());
        writeText(path, std::string(png.begin(), png.end()));
    }

    // qvimage in.png STEPS... out.png
    QVImageOutcome run(std::vector<std::string> steps) const
    {
        // The steps come in by value, so adding the two paths leaves the case tables as they are.
        // For example {"rotate", "90"} becomes in.png rotate 90 out.png, with both files in the
        // test's folder.
        steps.insert(steps.begin(), folder_ / "in.png");
        steps.push_back(output());
        return runQVImage(folder_.path(), steps);
    }

    std::string output() const { return folder_ / "out.png"; }
    std::string stamp() const { return folder_ / "stamp.png"; }

    // Needs an out.png that was written, so callers assert a zero exit status first.
    Pixels outputPixels() const
    {
        const auto picture = NSImage::initWithContentsOfFile(output());
        return pixelsOf(CGImageFromQVImage(picture.get()).get());
    }

    TemporaryFolder folder_;
};

// Gives the piece a crop should leave, counting rows down from the top. With x 10, top 5 and size
// 20 by 10, its pixel (0, 0) is source (10, 5) and its last pixel (19, 9) is source (29, 14). The
// rectangle must lie within the source.
Pixels fromTop(const Pixels& source, std::int64_t x, std::int64_t top, std::int64_t width, std::int64_t height)
{
    return makePixels(width, height, [&](std::int64_t i, std::int64_t j) { return source.at(x + i, top + j); });
}

// A quarter turn swaps the sides and brings the top right corner to the top left. For the 100 by
// 50 input the result is 50 by 100: pixel (0, 0) comes from (99, 0), and pixel (49, 99) from (0,
// 49).
Pixels anticlockwise(const Pixels& s)
{
    return makePixels(s.height, s.width, [&](std::int64_t x, std::int64_t y) { return s.at(s.width - 1 - y, x); });
}

// Works on its own copy, so the shared kInput stays unchanged for the other cases.
Pixels withPixel(Pixels pixels, std::int64_t x, std::int64_t y, RGBA value)
{
    pixels.at(x, y) = value;
    return pixels;
}

struct StepCase {
    const char* name;
    std::vector<std::string> steps;  // "STAMP" stands for the stamp picture's path
    Pixels expected;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StepCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

// Cases whose result is known to the last pixel. Expected pixels hold colour already multiplied by
// alpha: set-pixel with 1, 0.5, 0 and alpha 0.5 gives 0.5 × 255 = 127.5, so 128, for red and
// alpha, and 0.25 × 255 = 63.75, so 64, for green.
const StepCase kExactSteps[] = {
    {"Crop", {"crop", "10", "5", "20", "10"}, fromTop(kInput, 10, 5, 20, 10)},
    {"CropTop", {"crop-top", "10", "5", "20", "10"}, fromTop(kInput, 10, 5, 20, 10)},
    {"Cropped", {"cropped", "10", "5", "20", "10"}, fromTop(kInput, 10, 5, 20, 10)},
    {"CroppedPastTheBottom", {"cropped", "90", "45", "20", "10"}, makePixels(20, 10, [](std::int64_t x, std::int64_t y) {
         // Only columns 90 to 99 and rows 45 to 49 exist in the input, which fills the top left 10
         // by 5 pixels. The picture keeps the full 20 by 10 asked for, and the rest is
         // transparent.
         return x < 10 && y < 5 ? kInput.at(90 + x, 45 + y) : RGBA{0, 0, 0, 0};
     })},
    {"Rotate", {"rotate", "90"}, anticlockwise(kInput)},
    {"RotateByZero", {"rotate", "0"}, kInput},
    {"TurnedAndBack", {"rotate", "90", "rotate", "-90"}, kInput},
    {"Invert", {"invert"}, makePixels(100, 50, [](std::int64_t x, std::int64_t y) {
         // The three colours are inverted and alpha stays at 255; inverting alpha too would give a
         // transparent picture.
         const RGBA p = gradientPixel(x, y);
         return RGBA{std::uint8_t(255 - p[0]), std::uint8_t(255 - p[1]), std::uint8_t(255 - p[2]), 255};
     })},
    {"BrightnessZero", {"brightness", "0"}, solidPixels(100, 50, kOpaqueBlack)},
    {"QualityOne", {"quality", "1"}, kInput},
    {"SetPixel", {"set-pixel", "3", "4", "1", "0.5", "0", "0.5"}, withPixel(kInput, 3, 4, {128, 64, 0, 128})},
    {"Draw", {"draw", "STAMP", "10", "5", "20", "10"}, makePixels(100, 50, [](std::int64_t x, std::int64_t y) {
         // The far bounds are exclusive, covering columns 10 to 29 and rows 5 to 14. The frame has
         // the stamp's own size, so no resampling blurs the comparison.
         const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
         return inside ? kStamp.at(x - 10, y - 5) : kInput.at(x, y);
     })},
};

class QVImageExactStepTest : public QVImageManipulatorStepsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(QVImageExactStepTest, WritesThePictureTheOperationGives)
{
    // The table is const and shared, and the stamp's path is known only once the fixture has its
    // folder, so the placeholder is replaced in a copy.
    std::vector<std::string> steps = GetParam().steps;
    for (std::string& word : steps)
        if (word == "STAMP") word = stamp();
    const QVImageOutcome result = run(steps);
    // Stops here when the run fails, because outputPixels() needs a written file.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(bitmapsEqual(outputPixels(), GetParam().expected));
}

// The case name becomes part of the test name, so names must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, QVImageExactStepTest, ::testing::ValuesIn(kExactSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// Shapes whose edges start a hair outside the bitmap, cover a one-pixel bitmap after
// many whole turns, or reach past its left edge: each once made the shape rasteriser
// index its cells outside their allocation, which the sanitizer build ends with a crash.
struct ShapeEdgeCase {
    const char* name;
    std::int64_t width, height;  // of the input picture
    std::vector<std::string> steps;
    std::int64_t outWidth, outHeight;
};

void PrintTo(const ShapeEdgeCase& c, std::ostream* out) { *out << c.name; }

// Turning by -700 degrees ends 20 degrees short of two full turns, where a one-pixel square needs
// about 0.94 + 0.34 = 1.28 pixels and is expected to stay 1 by 1. The last ellipse spans -7.18 to
// 20.82, so it passes both sides of a picture 13 wide.
const ShapeEdgeCase kShapeEdgeCases[] = {
    {"CroppedThenEllipse", 8, 8, {"crop", "0", "1", "3", "3", "crop-ellipse", "0", "0", "7", "2"}, 7, 2},
    {"OnePixelTurnedManyTimes", 1, 1, {"rotate", "-700"}, 1, 1},
    {"EllipsePastTheLeftEdge", 13, 6, {"ellipse", "-7.18", "1", "28", "9", "0.5", "0.2", "0.9", "0.7"}, 13, 6},
};

class QVImageShapeEdgeTest : public QVImageManipulatorStepsTest, public ::testing::WithParamInterface<ShapeEdgeCase> {};

TEST_P(QVImageShapeEdgeTest, RunsCleanAndKeepsItsSize)
{
    const ShapeEdgeCase& c = GetParam();
    // Each case needs an input of its own size, while run() always starts from the 100 by 50
    // in.png, so the command line is put together here.
    const std::string input = folder_ / "shape.png";
    writePicture(input, makePixels(c.width, c.height, gradientPixel));
    std::vector<std::string> arguments{input};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    arguments.push_back(output());
    const QVImageOutcome result = runQVImage(folder_.path(), arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    // Only the size is compared; the main check is that the process ended with status 0.
    const Pixels written = outputPixels();
    EXPECT_EQ(written.width, c.outWidth);
    EXPECT_EQ(written.height, c.outHeight);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QVImageShapeEdgeTest, ::testing::ValuesIn(kShapeEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QVImageManipulatorStepsTest, ShapedAndResampledStepsGiveTheirSizes)
{
    // Sizes round to the nearest pixel: 20.5 by 9.49 gives 21 by 9, and 45 degrees gives (100 +
    // 50) × 0.7071 = 106.07, so 106. The rotated step comes out one pixel larger each way than the
    // plain swapped 50 by 100.
    const struct {
        std::vector<std::string> steps;
        std::int64_t width, height;
    } cases[] = {
        {{"crop-ellipse", "10.4", "5.5", "20.5", "9.49"}, 21, 9},
        {{"rotated", "90"}, 51, 101},
        {{"rotate", "45"}, 106, 106},
        {{"quality", "0.5"}, 100, 50},
        {{"ellipse", "10", "5", "20", "10", "1", "0", "0", "1"}, 100, 50},
    };
    // Each run overwrites the same out.png, so the ellipse case has to stay last for the pixel
    // checks after the loop.
    for (const auto& c : cases) {
        const QVImageOutcome result = run(c.steps);
        ASSERT_EQ(result.status, 0) << c.steps.front() << ": " << result.err;
        const Pixels written = outputPixels();
        EXPECT_EQ(written.width, c.width) << c.steps.front();
        EXPECT_EQ(written.height, c.height) << c.steps.front();
    }
    const Pixels ellipse = outputPixels();  // the last case
    // The ellipse fills the frame from (10, 5) to (30, 15), centred on (20, 10). Pixel (19, 9)
    // touches the centre and is red, while (10, 5) lies in the frame's corner, outside the curve,
    // and keeps the input's colour.
    EXPECT_EQ(ellipse.at(19, 9), kOpaqueRed);
    EXPECT_EQ(ellipse.at(10, 5), kInput.at(10, 5));
}

struct FailureCase {
    const char* name;
    std::vector<std::string> steps;
    int status;
    const char* message;  // part of the error stream
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Status 2 goes with words that do not parse, 3 with values an operation refuses, and 1 with steps
// that yield no bitmap or cannot read a file. A colour of 1.5 gives 3 from set-pixel but 2 from
// ellipse. Several values sit just past a limit: column 100 is the first outside 0 to 99, and a
// crop width of 0.4 rounds to nothing.
const FailureCase kFailures[] = {
    {"BrightnessAboveTwo", {"brightness", "2.0000001"}, 3, "Brightness must be between 0 and 2."},
    {"QualityBelowZero", {"quality", "-0.0000001"}, 3, "Quality must be between 0 and 1."},
    {"ColourComponentAboveOne", {"set-pixel", "0", "0", "1.5", "0", "0", "1"}, 3,
     "Pixel color must range from 0 to 1."},
    {"PixelOutside", {"set-pixel", "100", "0", "1", "0", "0", "1"}, 3, "Point must be within bitmap."},
    {"AngleNotANumber", {"rotate", "left"}, 2, "\"left\" is not a number"},
    {"FrameTooShort", {"crop", "1", "2", "3"}, 2, "crop needs X Y W H"},
    {"PixelNotWhole", {"set-pixel", "1.5", "0", "1", "0", "0", "1"}, 2, "\"1.5\" is not a whole number"},
    {"EllipseColourOutOfRange", {"ellipse", "1", "1", "5", "5", "1", "0", "0", "1.5"}, 2, "not from 0 to 1"},
    {"CropToNothing", {"crop", "0", "0", "0.4", "5"}, 1, "crop left no bitmap"},
    {"CroppedToNothing", {"cropped", "0", "0", "0", "5"}, 1, "cropped left no bitmap"},
    {"DrawUnreadable", {"draw", "missing.png", "0", "0", "5", "5"}, 1, "missing.png: no such file"},
};

class QVImageStepFailureTest : public QVImageManipulatorStepsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QVImageStepFailureTest, ExitsWithItsStatusAndWritesNothing)
{
    const QVImageOutcome result = run(GetParam().steps);
    EXPECT_EQ(result.status, GetParam().status) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // The folder is new for each test, so an out.png here could only come from the failed run.
    EXPECT_FALSE(std::filesystem::exists(output()));
}

INSTANTIATE_TEST_SUITE_P(Failures, QVImageStepFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
