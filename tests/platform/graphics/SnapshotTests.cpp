// A snapshot of a bitmap context reads the context's buffer until the context is next
// written; every way of writing must first give the snapshot its own pixels, and what
// the writing leaves must be the same as with no snapshot at all.

#include "GraphicsTestSupport.h"

#include "platform/graphics/CGColor.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace {

// A 13 by 13 picture has 676 bytes, and the odd width leaves pixels over when a row is handled in
// groups of 2, 4 or 8.
constexpr std::size_t kSide = 13;

// The first component runs from 200 to 212, while the others reach at most 108, 132 and 105 for
// coordinates up to 12. No colour exceeds the alpha, so the values are valid as premultiplied
// pixels.
Pixel patternPixel(std::size_t x, std::size_t y)
{
    return {std::uint8_t(200 + x), std::uint8_t(x * 9), std::uint8_t(y * 11), std::uint8_t((x ^ y) * 7)};
}

void paint(Bitmap& bitmap)
{
    const CFRef<CGImage> picture = makeImage(kSide, kSide, patternPixel);
    CGContextDrawImage(bitmap.context(), CGRectMake(0, 0, kSide, kSide), picture.get());
}

// Copies the pixels out, so that the result stays the same whatever later happens to the image's
// memory. The count assumes four bytes per pixel and rows without padding.
std::vector<std::uint8_t> bytesOf(CGImageRef image)
{
    const std::uint8_t* p = CGImageGetPremultipliedARGBData(image);
    return {p, p + CGImageGetWidth(image) * CGImageGetHeight(image) * 4};
}

// One way of changing a context. The snapshot is passed along for the cases that draw it; the
// others ignore it.
struct WriteCase {
    const char* name;
    std::function<void(CGContextRef, CGImageRef snapshot)> write;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The alpha of 0.75 lets the old pixels show through, so a fill over wrong pixels gives a
// different result instead of hiding them.
void fillWith(CGContextRef context, double r)
{
    const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(r, 0.5, 0.25, 0.75));
    CGContextSetFillColorWithColor(context, colour.get());
}

const WriteCase kWrites[] = {
    {"FillRect", [](CGContextRef c, CGImageRef) { fillWith(c, 1), CGContextFillRect(c, CGRectMake(2, 3, 5, 4)); }},
    {"FillEllipse", [](CGContextRef c, CGImageRef) { fillWith(c, 0.3), CGContextFillEllipseInRect(c, CGRectMake(1, 1, 9, 7)); }},
    {"ClearRect", [](CGContextRef c, CGImageRef) { CGContextClearRect(c, CGRectMake(0.5, 2, 6, 6)); }},
    {"DrawOtherImage", [](CGContextRef c, CGImageRef) {
         // The third component is 0, 80 and 160 across the three columns, so the stretch from 3 by
         // 2 to 7 by 5 has a gradient to sample.
         const CFRef<CGImage> other = makeImage(3, 2, [](std::size_t x, std::size_t) { return Pixel{255, 40, std::uint8_t(x * 80), 9}; });
         CGContextDrawImage(c, CGRectMake(1, 2, 7, 5), other.get());
     }},
    // The snapshot drawn into its own context reads what it showed, not what the
    // drawing is changing under it.
    {"DrawItsOwnSnapshotShifted", [](CGContextRef c, CGImageRef snapshot) {
         // Source and target overlap by all but two columns and one row, so reading the buffer
         // while writing it would pick up pixels already drawn.
         CGContextDrawImage(c, CGRectMake(2, -1, kSide, kSide), snapshot);
     }},
    {"DrawItsOwnSnapshotRotated", [](CGContextRef c, CGImageRef snapshot) {
         // The angle is in radians, and the rotation stays on the context. That does no harm here,
         // as the test draws nothing more into it.
         CGContextRotateCTM(c, 0.3);
         CGContextDrawImage(c, CGRectMake(0, 0, kSide, kSide), snapshot);
     }},
    {"WriteThroughTheDataPointer", [](CGContextRef c, CGImageRef) {
         // The stores below make no call into the context, so asking for the pointer is the last
         // moment at which the snapshot can be given its own pixels.
         auto* data = static_cast<std::uint8_t*>(CGBitmapContextGetData(c));
         // A step of 3 over 4-byte pixels hits byte offsets 0, 3, 2 and 1 in turn, so all
         // components get changed. The value wraps: byte 258 is set to 2.
         for (std::size_t i = 0; i < kSide * kSide * 4; i += 3) data[i] = std::uint8_t(i);
     }},
    {"ClippedFill", [](CGContextRef c, CGImageRef) {
         CGContextAddEllipseInRect(c, CGRectMake(0, 0, 8, 8));
         // Clipping uses up the ellipse as the current path, so the fill below covers the whole
         // bitmap but can change only what lies within the ellipse.
         CGContextClip(c);
         fillWith(c, 0.9), CGContextFillRect(c, CGRectMake(0, 0, kSide, kSide));
     }},
};

class SnapshotWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Makes the same write on two equally painted bitmaps, one given its own snapshot and the other an
// image built from copied bytes, and then compares the buffers.
TEST_P(SnapshotWriteTest, SnapshotKeepsItsPixelsAndTheWriteGivesWhatItWouldWithout)
{
    Bitmap shared(kSide, kSide), alone(kSide, kSide);
    paint(shared), paint(alone);
    const CFRef<CGImage> snapshot = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(shared.context()));
    // This copy has its own memory, so the later comparison can't be fooled by a snapshot that
    // changes along with the buffer.
    const std::vector<std::uint8_t> before = bytesOf(snapshot.get());
    ASSERT_EQ(before, shared.bytes());

    GetParam().write(shared.context(), snapshot.get());
    const CFRef<CGImage> aloneSnapshot = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(alone.context()));
    const std::vector<std::uint8_t> copyOfAlone = bytesOf(aloneSnapshot.get());
    const CFRef<CGImage> separate = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(kSide, kSide, copyOfAlone));
    GetParam().write(alone.context(), separate.get());

    EXPECT_EQ(bytesOf(snapshot.get()), before);
    EXPECT_EQ(shared.bytes(), alone.bytes());
    // A snapshot taken after the write shows the write.
    const CFRef<CGImage> after = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(shared.context()));
    EXPECT_EQ(bytesOf(after.get()), shared.bytes());
}

INSTANTIATE_TEST_SUITE_P(EveryWritePath, SnapshotWriteTest, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotTest, SharesTheBufferUntilTheContextIsWritten)
{
    Bitmap bitmap(kSide, kSide);
    paint(bitmap);
    const std::vector<std::uint8_t> painted = bitmap.bytes();
    const CFRef<CGImage> first = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(bitmap.context()));
    const CFRef<CGImage> second = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(bitmap.context()));
    EXPECT_NE(first.get(), second.get());  // each call its own image, as ever
    // Equal addresses, not just equal bytes, show that taking a snapshot copied nothing.
    EXPECT_EQ(CGImageGetPremultipliedARGBData(first.get()), bitmap.bytes().data());
    EXPECT_EQ(CGImageGetPremultipliedARGBData(second.get()), bitmap.bytes().data());
    // Clearing a single pixel is enough: the first write of any size must part the snapshots from
    // the buffer.
    CGContextClearRect(bitmap.context(), CGRectMake(0, 0, 1, 1));
    EXPECT_NE(CGImageGetPremultipliedARGBData(first.get()), bitmap.bytes().data());
    // Both snapshots keep the picture, in one copy.
    EXPECT_EQ(CGImageGetPremultipliedARGBData(first.get()), CGImageGetPremultipliedARGBData(second.get()));
    EXPECT_EQ(bytesOf(first.get()), painted);
    EXPECT_EQ(bytesOf(second.get()), painted);
}

TEST(SnapshotTest, OutlivesItsContextAndTheCallersBuffer)
{
    CFRef<CGImage> snapshot;
    std::vector<std::uint8_t> expected;
    {
        // Held by pointer so that the bitmap can be destroyed at the end of the block while the
        // snapshot lives on.
        auto bitmap = std::make_unique<Bitmap>(kSide, kSide);
        paint(*bitmap);
        expected = bitmap->bytes();
        snapshot = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(bitmap->context()));
    }  // the context goes, then the buffer is freed
    EXPECT_EQ(bytesOf(snapshot.get()), expected);
}

TEST(SnapshotTest, ReleasedSnapshotLeavesTheContextFreeToWrite)
{
    Bitmap bitmap(kSide, kSide);
    paint(bitmap);
    // The create call hands its reference to the caller, so this release ends the snapshot before
    // anything is written.
    CGImageRelease(CGBitmapContextCreateImage(bitmap.context()));
    CGContextClearRect(bitmap.context(), CGRectMake(0, 0, kSide, kSide));
    const CFRef<CGImage> cleared = CFRef<CGImage>::adopt(CGBitmapContextCreateImage(bitmap.context()));
    // Cleared pixels are transparent black, so all 676 bytes must be zero.
    EXPECT_EQ(bytesOf(cleared.get()), std::vector<std::uint8_t>(kSide * kSide * 4, 0));
}

}  // namespace
