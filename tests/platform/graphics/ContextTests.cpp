/*
 * Checks the bitmap context interface from creation to drawing: which layouts, buffers and images
 * are refused, and what clears, clips, transforms and snapshots do to known pixels. A test usually
 * fills a small bitmap with one colour, draws through its context, then compares pixels read from
 * the bitmap or from an image made of it. Pixels are written alpha first, and bitmap rows count
 * from the top while user space starts at the bottom. References from Create functions are mostly
 * adopted by CFRef, which gives them back at the end of the scope.
 */
#include "GraphicsTestSupport.h"

#include "platform/graphics/CGPixelLimits.h"

#include <cmath>
#include <numbers>

namespace {
// The name ends up in the GoogleTest test name, so it must be unique in the list and hold only
// letters, digits and underscores.
struct Layout {
    const char* name;
    std::size_t width, height, bitsPerComponent, bytesPerRow;
    std::uint32_t bitmapInfo;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

class ContextCreationTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ContextCreationTest, RefusesLayoutsOtherThanTheLibraryFormat)
{
    const Layout& l = GetParam();
    // The buffer stays at 64 bytes even for layouts of 2^30 bytes and more, so the refusal has to
    // come from the numbers, before any pixel is touched.
    std::vector<std::uint8_t> buffer(64);
    CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    CGContextRef context =
        CGBitmapContextCreate(buffer.data(), l.width, l.height, l.bitsPerComponent, l.bytesPerRow, space.get(), l.bitmapInfo);
    EXPECT_EQ(context, nullptr);
    // EXPECT_EQ lets the test go on after a failure, so a context created against expectation is
    // still released; null is accepted here.
    CGContextRelease(context);
}

// The small cases depart in one value from 2 by 2 pixels, 8 bits, 8 bytes per row and info 2. Two
// pixels need 8 bytes, so 7 is too short, while 10 is long enough but no multiple of 4. A square
// of 23171 takes 23171 × 23171 × 4 = 2,147,580,964 bytes, just above 2^31 - 1; 23170 would stay
// below it. In the last case a row's pixels take 4 bytes, and only the padding brings three rows
// to 3 · 2^30.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ContextCreationTest,
    ::testing::Values(Layout{"zeroWidth", 0, 2, 8, 8, 2}, Layout{"zeroHeight", 2, 0, 8, 8, 2},
                      Layout{"sixteenBits", 2, 2, 16, 8, 2}, Layout{"rowsTooShort", 2, 2, 8, 7, 2},
                      Layout{"rowsNotWords", 2, 2, 8, 10, 2}, Layout{"straightAlpha", 2, 2, 8, 8, 3},
                      Layout{"noAlpha", 2, 2, 8, 8, 0}, Layout{"beyondSquareLimit", 23171, 23171, 8, 23171 * 4, 2},
                      Layout{"rowBeyondLimit", std::size_t(1) << 29, 1, 8, std::size_t(1) << 31, 2},
                      Layout{"paddedRowsBeyondLimit", 1, 3, 8, std::size_t(1) << 30, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContextTest, RefusesMissingBufferOrSpace)
{
    // 16 bytes are exactly 2 × 2 pixels, so each call below lacks nothing but the one argument
    // passed as null.
    std::vector<std::uint8_t> buffer(16);
    CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    EXPECT_EQ(CGBitmapContextCreate(nullptr, 2, 2, 8, 8, space.get(), 2), nullptr);
    EXPECT_EQ(CGBitmapContextCreate(buffer.data(), 2, 2, 8, 8, nullptr, 2), nullptr);
}

TEST(ContextTest, ReportsItsBufferAndSizeAndNothingWithoutAContext)
{
    Bitmap bitmap(3, 2);
    ASSERT_NE(bitmap.context(), nullptr);
    // The same address means that the context draws straight into the caller's memory, which is
    // why other tests can read results from the bitmap.
    EXPECT_EQ(CGBitmapContextGetData(bitmap.context()), bitmap.bytes().data());
    EXPECT_EQ(CGBitmapContextGetWidth(bitmap.context()), 3u);
    EXPECT_EQ(CGBitmapContextGetHeight(bitmap.context()), 2u);
    EXPECT_EQ(CGBitmapContextGetBytesPerRow(bitmap.context()), 12u);
    EXPECT_EQ(CGBitmapContextGetData(nullptr), nullptr);
    EXPECT_EQ(CGBitmapContextGetWidth(nullptr), 0u);
    EXPECT_EQ(CGBitmapContextGetHeight(nullptr), 0u);
    EXPECT_EQ(CGBitmapContextCreateImage(nullptr), nullptr);
}

TEST(ContextTest, RetainAndReleaseCountAndAcceptNull)
{
    Bitmap bitmap(1, 1);
    // EXPECT_EQ evaluates its arguments once, so this takes exactly one reference; the release
    // below gives it back and leaves the bitmap's own.
    EXPECT_EQ(CGContextRetain(bitmap.context()), bitmap.context());
    EXPECT_EQ(static_cast<CFObject*>(bitmap.context())->retainCount, 2);
    CGContextRelease(bitmap.context());
    EXPECT_EQ(static_cast<CFObject*>(bitmap.context())->retainCount, 1);
    EXPECT_EQ(CGContextRetain(nullptr), nullptr);
    CGContextRelease(nullptr);
    CGImageRelease(nullptr);
    CGColorSpaceRelease(nullptr);
    CGColorRelease(nullptr);
}

TEST(ContextDeathTest, CFReleaseOfNullStops)
{
    // The statement runs in a child process, which must die with "null" in its error output. The
    // typed release functions accept null instead.
    EXPECT_DEATH(CFRelease(nullptr), "null");
}

TEST(ContextTest, SnapshotIsNotChangedByLaterDrawing)
{
    Bitmap bitmap(2, 2, {255, 10, 20, 30});
    CFRef<CGImage> snapshot = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(bitmap.context()));
    CGContextClearRect(bitmap.context(), CGRectMake(0, 0, 2, 2));
    // Shows that the clear took effect; without it the loop below would also pass if nothing had
    // been drawn.
    EXPECT_EQ(bitmap.at(1, 1), (Pixel{0, 0, 0, 0}));
    ASSERT_EQ(CGImageGetWidth(snapshot.get()), 2u);
    ASSERT_EQ(CGImageGetHeight(snapshot.get()), 2u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(imagePixel(snapshot.get(), i % 2, i / 2), (Pixel{255, 10, 20, 30}));
}

TEST(ContextTest, SnapshotOfPaddedRowsHoldsOnlyThePixels)
{
    // Three rows of 16 bytes: 8 of pixels, then 8 of padding.
    std::vector<std::uint8_t> buffer(3 * 16, 0xEE);
    CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    CFRef<CGContext> context = CFRef<CGContext>::adopt(CGBitmapContextCreate(buffer.data(), 2, 3, 8, 16, space.get(), 2));
    ASSERT_TRUE(context);
    CGContextClearRect(context.get(), CGRectMake(0, 0, 1, 3));
    CFRef<CGImage> image = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(context.get()));
    for (std::size_t y = 0; y < 3; ++y) {
        // A snapshot that ignored the row stride would start its second row in the padding, at
        // byte 8, and give 0xEE here instead of the cleared pixel.
        EXPECT_EQ(imagePixel(image.get(), 0, y), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(imagePixel(image.get(), 1, y), (Pixel{0xEE, 0xEE, 0xEE, 0xEE}));
        EXPECT_EQ(buffer[y * 16 + 8], 0xEE) << "padding was written";
    }
}

TEST(ImageTest, RefusesWrongLengthsAndSizes)
{
    EXPECT_EQ(CGImageCreateWithPremultipliedARGB(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    // An empty vector is the right length for no pixels, so only the zero width can cause this
    // refusal.
    EXPECT_EQ(CGImageCreateWithPremultipliedARGB(0, 2, {}), nullptr);
    EXPECT_EQ(CGImageCreateWithPremultipliedARGB(23171, 23171, {}), nullptr);
    EXPECT_EQ(CGImageGetWidth(nullptr), 0u);
    EXPECT_EQ(CGImageGetPremultipliedARGBData(nullptr), nullptr);
}

TEST(ColorTest, ClampsComponentsIntoRange)
{
    // NaN fails every ordered comparison, so where it lands depends on how the clamp is written;
    // it has to become 0, not 1.
    CFRef<CGColor> color = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(1.5, -1, NAN, 0.25));
    CGFloat c[4];
    CGColorGetComponents(color.get(), c);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 0.25);
}

TEST(ContextTest, ClearRectClearsExactlyItsPixelsThroughTheTransform)
{
    Bitmap bitmap(4, 4, {255, 1, 2, 3});
    CGContextTranslateCTM(bitmap.context(), 1, 0);
    CGContextClearRect(bitmap.context(), CGRectMake(0, 0, 2, 1));  // device columns 1, 2 of the bottom row
    EXPECT_TRUE(bitmapMatches(bitmap, [](std::size_t x, std::size_t y) {
        return (y == 3 && (x == 1 || x == 2)) ? Pixel{0, 0, 0, 0} : Pixel{255, 1, 2, 3};
    }));
}

TEST(ContextTest, ClearRectWithFractionalEdgesClearsPartly)
{
    Bitmap bitmap(2, 1, {255, 200, 100, 50});
    CGContextClearRect(bitmap.context(), CGRectMake(0, 0, 1.5, 1));
    EXPECT_EQ(bitmap.at(0, 0), (Pixel{0, 0, 0, 0}));
    // The coverage of a half-covered pixel is quantised to pixman's sample grid.
    const Pixel half = bitmap.at(1, 0);
    // Half coverage leaves about half of every byte: 255 / 2 = 127.5 and 200 / 2 = 100. Both
    // tolerances allow the coverage to be off by about 0.04.
    EXPECT_NEAR(half[0], 128, 10);
    EXPECT_NEAR(half[1], 100, 8);
}

TEST(ContextTest, RestoreBringsBackTransformFillColourAndClip)
{
    Bitmap bitmap(4, 4);
    CGContextRef c = bitmap.context();
    CFRef<CGColor> red = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(1, 0, 0, 1));
    const CGAffineTransform before = CGContextGetCTM(c);
    CGContextSaveGState(c);
    CGContextTranslateCTM(c, 1, 2);
    CGContextRotateCTM(c, std::numbers::pi / 3);
    CGContextScaleCTM(c, 2, -1);
    CGContextSetFillColorWithColor(c, red.get());
    CGContextAddRect(c, CGRectMake(0, 0, 1, 1));
    CGContextClip(c);
    CGContextRestoreGState(c);
    CGContextRestoreGState(c);  // unmatched: no effect
    // Exact equality holds because the saved matrix is put back; undoing the rotation and scale by
    // arithmetic could leave rounding errors.
    EXPECT_EQ(CGContextGetCTM(c), before);
    CGFloat fill[4];
    CGContextGetFillColor(c, fill);
    EXPECT_EQ(fill[0], 0);
    EXPECT_EQ(fill[3], 1);
    const CGRect clip = CGContextGetClipBoundingBox(c);
    EXPECT_EQ(clip.size.width, 4);
    EXPECT_EQ(clip.size.height, 4);
    // Filling everything tests the restored state through drawing as well: a leftover clip or
    // transform would miss pixels, and a leftover colour would give red.
    CGContextFillRect(c, CGRectMake(0, 0, 4, 4));
    EXPECT_TRUE(bitmapMatches(bitmap, [](std::size_t, std::size_t) { return Pixel{255, 0, 0, 0}; }));
}

TEST(ContextTest, ClipBoundingBoxIsInUserSpace)
{
    Bitmap bitmap(10, 10);
    CGContextRef c = bitmap.context();
    CGContextAddRect(c, CGRectMake(2, 3, 4, 5));
    CGContextClip(c);
    // The clip keeps its place on the device when the transform changes afterwards. Moving user
    // space by (1, 1) therefore turns its origin (2, 3) into (1, 2) and leaves the size alone.
    CGContextTranslateCTM(c, 1, 1);
    const CGRect box = CGContextGetClipBoundingBox(c);
    EXPECT_DOUBLE_EQ(box.origin.x, 1);
    EXPECT_DOUBLE_EQ(box.origin.y, 2);
    EXPECT_DOUBLE_EQ(box.size.width, 4);
    EXPECT_DOUBLE_EQ(box.size.height, 5);
}

TEST(ContextTest, NullContextIsIgnoredEverywhere)
{
    // A real image, so that the null context is the only thing missing in the draw call. Apart
    // from the final transform check, the test passes by not crashing.
    CFRef<CGImage> image = makeImage(1, 1, [](auto, auto) { return Pixel{255, 1, 2, 3}; });
    CGContextSaveGState(nullptr);
    CGContextRestoreGState(nullptr);
    CGContextTranslateCTM(nullptr, 1, 1);
    CGContextScaleCTM(nullptr, 1, 1);
    CGContextRotateCTM(nullptr, 1);
    CGContextBeginPath(nullptr);
    CGContextAddEllipseInRect(nullptr, CGRectMake(0, 0, 1, 1));
    CGContextClip(nullptr);
    CGContextFillEllipseInRect(nullptr, CGRectMake(0, 0, 1, 1));
    CGContextClearRect(nullptr, CGRectMake(0, 0, 1, 1));
    CGContextDrawImage(nullptr, CGRectMake(0, 0, 1, 1), image.get());
    EXPECT_EQ(CGContextGetCTM(nullptr), CGAffineTransformIdentity);
}
}  // namespace
