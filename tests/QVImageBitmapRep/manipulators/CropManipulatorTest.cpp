#include "ManipulatorTestSupport.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/graphics/CGBitmapContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace bitmaptest;

// Outside the unnamed namespace, beside CGRect itself, so that the test framework finds it.
void PrintTo(const CGRect& r, std::ostream* out)
{
    *out << "(" << r.origin.x << ", " << r.origin.y << ") " << r.size.width << " x " << r.size.height;
}

namespace {

constexpr std::int64_t kWidth = 100, kHeight = 50;

// Frames of whole pixels: the result is an exact piece of the old picture.
struct CropCase {
    const char* name;
    bool fromTop;   // cropTopFrame: rather than cropFrame:
    CGRect frame;
    std::int64_t expectedTop;  // the piece's top row in the old picture, from the top
};

void PrintTo(const CropCase& c, std::ostream* out) { *out << c.name; }

const CropCase kCropCases[] = {
    {"BottomFrame", false, {{10, 5}, {20, 10}}, 35},
    {"TopFrame", true, {{10, 5}, {20, 10}}, 5},
    {"WholeFromBottom", false, {{0, 0}, {kWidth, kHeight}}, 0},
    {"WholeFromTop", true, {{0, 0}, {kWidth, kHeight}}, 0},
    {"PastTheTopLeft", true, {{-5, -5}, {20, 20}}, -5},
    {"PastTheBottomRight", false, {{90, -10}, {20, 30}}, 30},
    {"LargerThanThePicture", true, {{-1, -2}, {kWidth + 3, kHeight + 4}}, -2},
    // From the bottom the frame's bottom edge stays on a whole row; the canvas of
    // 11 × 6 pixels then holds rows 40 to 45.
    {"FractionalSizeRoundsHalvesUp", false, {{3, 4}, {10.5, 5.5}}, 40},
    {"FractionalSizeRoundsDown", false, {{3, 4}, {10.4, 5.49}}, 41},
    {"FractionalWidthFromTop", true, {{3, 4}, {10.5, 5}}, 4},
};

class CropFrameTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropFrameTest, KeepsThePieceInTheFrame)
{
    const CropCase& c = GetParam();
    const Pixels source = makePixels(kWidth, kHeight, gradientPixel);
    auto rep = makeRep(source);
    const std::int64_t width = std::llround(c.frame.size.width), height = std::llround(c.frame.size.height);
    const Pixels expected =
        croppedFromTop(source, static_cast<std::int64_t>(c.frame.origin.x), c.expectedTop, width, height);
    const CGRect fromBottom = c.fromTop ? CGRectMake(c.frame.origin.x, kHeight - (c.frame.origin.y + c.frame.size.height),
                                                     c.frame.size.width, c.frame.size.height)
                                        : c.frame;

    const CFRef<CGImage> piece = rep->croppedImageWithFrame(fromBottom);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
    c.fromTop ? rep->cropTopFrame(c.frame) : rep->cropFrame(c.frame);
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), expected));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(rep->CGImage().get()), expected));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(piece.get()), expected));
}

INSTANTIATE_TEST_SUITE_P(Frames, CropFrameTest, ::testing::ValuesIn(kCropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sides that round to no pixel: no canvas, so the rep is left without a bitmap and
// the piece is none.
class CropNothingTest : public ::testing::TestWithParam<CGRect> {};

TEST_P(CropNothingTest, LeavesNoBitmapAndGivesNoImage)
{
    const Pixels source = makePixels(8, 6, gradientPixel);
    for (int operation = 0; operation < 3; ++operation) {
        auto rep = makeRep(source);
        EXPECT_FALSE(rep->croppedImageWithFrame(GetParam()));
        EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), source));
        if (operation == 0) rep->cropFrame(GetParam());
        if (operation == 1) rep->cropTopFrame(GetParam());
        if (operation == 2) rep->cropTopEllipse(GetParam());
        EXPECT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{0, 0})) << "operation " << operation;
        EXPECT_FALSE(rep->CGImage());
    }
}

INSTANTIATE_TEST_SUITE_P(ZeroAndSubPixelSides, CropNothingTest,
                         ::testing::Values(CGRectMake(1, 1, 0, 3), CGRectMake(1, 1, 0.4, 3), CGRectMake(1, 1, 3, 0.49),
                                           CGRectMake(1, 1, -2, 3)));

TEST(CropManipulatorTest, FractionalOriginResamplesInsteadOfSnapping)
{
    // Two columns, black and white: half a pixel to the left blends them.
    auto rep = makeRep(2, 1, [](std::int64_t x, std::int64_t) { return x == 0 ? kOpaqueBlack : kOpaqueWhite; });
    rep->cropFrame(CGRectMake(0.5, 0, 1, 1));
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{1, 1}));
    const RGBA blended = rawPixel(*rep, 0, 0);
    EXPECT_GT(blended[0], 0);
    EXPECT_LT(blended[0], 255);
}

// Normalised distances, from the centre of the ellipse inscribed in a width × height
// canvas, of the nearest and the farthest point of the pixel (x, y): above 1 the pixel
// lies wholly outside the ellipse, below 1 wholly inside.
struct PixelReach {
    double nearest, farthest;
};

PixelReach ellipseReach(std::int64_t x, std::int64_t y, double width, double height)
{
    const double cx = width / 2, cy = height / 2;
    const auto axis = [](double low, double centre, double half) {
        const double high = low + 1;
        const double nearest = centre < low ? low - centre : centre > high ? centre - high : 0;
        const double farthest = std::fmax(std::fabs(low - centre), std::fabs(high - centre));
        return std::pair{nearest / half, farthest / half};
    };
    const auto [nx, fx] = axis(static_cast<double>(x), cx, cx);
    const auto [ny, fy] = axis(static_cast<double>(y), cy, cy);
    return {std::hypot(nx, ny), std::hypot(fx, fy)};
}

TEST(CropManipulatorTest, EllipseWorksOnTheRoundedFrameAndClearsOutsideIt)
{
    const Pixels source = makePixels(kWidth, kHeight, gradientPixel);
    auto rep = makeRep(source);
    rep->cropTopEllipse(CGRectMake(10.4, 5.5, 20.5, 9.49));  // works on (10, 6, 21, 9)
    ASSERT_TRUE(BMPointEquals(rep->bitmapSize(), BMPoint{21, 9}));
    const Pixels piece = croppedFromTop(source, 10, 6, 21, 9);
    const Pixels result = pixelsOf(*rep);
    for (std::int64_t y = 0; y < 9; ++y) {
        for (std::int64_t x = 0; x < 21; ++x) {
            const PixelReach reach = ellipseReach(x, y, 21, 9);
            if (reach.nearest > 1.0) {
                EXPECT_EQ(result.at(x, y)[3], 0) << x << ", " << y;
            } else if (reach.farthest < 1.0) {
                EXPECT_EQ(result.at(x, y), piece.at(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(CropManipulatorTest, EllipseCoverageMatchesItsArea)
{
    auto rep = makeRep(200, 120, [](std::int64_t, std::int64_t) { return kOpaqueWhite; });
    rep->cropTopEllipse(CGRectMake(20, 10, 160, 100));
    const Pixels result = pixelsOf(*rep);
    double coverage = 0;
    for (const RGBA& p : result.rgba) coverage += p[3] / 255.0;
    EXPECT_NEAR(coverage, M_PI * 80 * 50, M_PI * 80 * 50 * 0.002);
    for (const RGBA& corner : {result.at(0, 0), result.at(159, 0), result.at(0, 99), result.at(159, 99)})
        EXPECT_EQ(corner, kTransparent);
}

TEST(CropManipulatorTest, EllipseClipDoesNotStayOnTheNewContext)
{
    auto rep = makeRep(20, 10, gradientPixel);
    rep->cropTopEllipse(CGRectMake(2, 1, 12, 8));
    expectSameDrawingState(drawingStateOf(rep->context()), freshDrawingState(BMPoint{12, 8}));
}

}  // namespace

namespace {

// What a crop gave when it drew the picture into the new canvas: the general draw
// over a transparent canvas of the frame's rounded size, the picture's bottom-left
// corner at (-x, -bottom).
Pixels drawnCrop(const Pixels& source, CGRect frame, double bottom)
{
    const auto width = static_cast<std::size_t>(std::llround(frame.size.width));
    const auto height = static_cast<std::size_t>(std::llround(frame.size.height));
    std::vector<std::uint8_t> bytes(width * height * 4, 0);
    const CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    {
        const CFRef<CGContext> canvas = CFRef<CGContext>::adopt(CGBitmapContextCreate(
            bytes.data(), width, height, 8, width * 4, space.get(), kCGImageAlphaPremultipliedFirst));
        const CFRef<CGImage> picture = makeCGImage(source);
        CGContextDrawImage(canvas.get(),
                           CGRectMake(-frame.origin.x, -bottom, static_cast<double>(source.width),
                                      static_cast<double>(source.height)),
                           picture.get());
    }
    const CFRef<CGImage> result = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(width, height, bytes));
    return pixelsOf(result.get());
}

// Any bytes at all, the impossible premultiplied ones (colour above alpha) included.
RGBA anyBytes(std::int64_t x, std::int64_t y)
{
    const auto h = static_cast<std::uint32_t>((x * 73856093) ^ (y * 19349663)) * 2654435761u;
    return {std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h >> 3)};
}

}  // namespace

// Whole-pixel frames are copied row by row; the rows must be what the draw gave,
// byte for byte, on odd sizes, at every edge, partly or wholly outside the picture.
TEST(CropManipulatorTest, WholePixelFramesGiveExactlyWhatTheDrawGave)
{
    const Pixels source = makePixels(37, 23, anyBytes);
    const CGRect frames[] = {
        {{0, 0}, {37, 23}},  {{1, 1}, {35, 21}},   {{0, 0}, {1, 1}},     {{36, 22}, {1, 1}},  {{-3, -4}, {9, 7}},
        {{30, 18}, {11, 9}}, {{-5, -5}, {50, 40}}, {{40, 0}, {5, 5}},    {{0, 30}, {5, 5}},   {{-9, -9}, {4, 4}},
        {{7, 3}, {13, 17}},  {{7, 3}, {13.4, 6.6}}, {{2, 5}, {10.5, 3}}, {{-1, 0}, {38, 23}}, {{0, -1}, {37, 25}},
    };
    for (const CGRect& frame : frames) {
        for (const bool fromTop : {false, true}) {
            const double bottom = fromTop ? static_cast<double>(source.height) - (frame.origin.y + frame.size.height)
                                          : frame.origin.y;
            const CGRect fromBottom = CGRectMake(frame.origin.x, bottom, frame.size.width, frame.size.height);
            const Pixels expected = drawnCrop(source, frame, bottom);
            auto rep = makeRep(source);
            const CFRef<CGImage> piece = rep->croppedImageWithFrame(fromBottom);
            fromTop ? rep->cropTopFrame(frame) : rep->cropFrame(frame);
            const std::string where = "frame " + std::to_string(frame.origin.x) + ", " +
                                      std::to_string(frame.origin.y) + ", " + std::to_string(frame.size.width) +
                                      " x " + std::to_string(frame.size.height) + (fromTop ? " from the top" : "");
            EXPECT_TRUE(bitmapsEqual(pixelsOf(*rep), expected)) << where;
            EXPECT_TRUE(bitmapsEqual(pixelsOf(piece.get()), expected)) << where;
        }
    }
}

// A whole-pixel crop of a copy keeps its rows in the copy's own buffer, and one of a rep
// made from a picture copies them out of the picture; rows that take more than the
// cache holds (here 17 MB read and written, beyond a 16 MB cache) go around it. The
// piece is exact, and the rep copied from and the picture keep their pixels.
TEST(CropManipulatorTest, LargeCropsKeepExactlyTheFramesPixels)
{
    const Pixels source = makePixels(2060, 1060, anyBytes);
    const Pixels expected = croppedFromTop(source, 3, 5, 2051, 1049);
    auto original = makeRep(source);
    auto copy = original->copyWithZone();
    copy->cropTopFrame(CGRectMake(3, 5, 2051, 1049));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*copy), expected));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*original), source));

    const auto picture = makeNSImage(source);
    auto fromPicture = QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
    fromPicture->cropTopFrame(CGRectMake(3, 5, 2051, 1049));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(*fromPicture), expected));
    EXPECT_TRUE(bitmapsEqual(pixelsOf(QVImageBitmapRep::imageBitmapRepWithImage(picture.get())->CGImage().get()), source));
}
