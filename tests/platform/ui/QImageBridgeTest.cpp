/*
 * Checks the conversion between the platform's images and QImage in both directions, and for
 * missing pictures. The source bytes run A, R, G, B, while Qt holds a pixel as one 32-bit number,
 * so the tests rebuild that number from the bytes and compare exactly. An exact match leaves no
 * room for undoing and redoing the premultiplication, which would round at low alpha.
 */
#include "platform/ui/QImageBridge.h"

#include "platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

// Premultiplied bytes in memory order A, R, G, B must become the same premultiplied
// 32-bit ARGB value in Qt, for every channel independently.
TEST(QImageBridgeTest, KeepsEachPremultipliedChannelInItsPlace)
{
    const std::vector<std::uint8_t> bytes = {
        0xff, 0x11, 0x22, 0x33,  0x80, 0x40, 0x00, 0x7f,  0x00, 0x00, 0x00, 0x00,
        0x01, 0x01, 0x00, 0x01,  0xff, 0xff, 0x00, 0x00,  0xff, 0x00, 0x00, 0xff,
    };
    const auto image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(3, 2, bytes));
    ASSERT_TRUE(image);
    const QImage converted = QImageFromCGImage(image.get());
    ASSERT_EQ(QImage::Format_ARGB32_Premultiplied, converted.format());
    ASSERT_EQ(QSize(3, 2), converted.size());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Four bytes a pixel, row after row: pixel (1, 1) starts at (1 * 3 + 1) * 4 = 16, the
            // opaque red one.
            const std::uint8_t* p = &bytes[static_cast<std::size_t>((y * 3 + x) * 4)];
            // qRgba packs its arguments without multiplying them, so ff 11 22 33 is expected as
            // 0xff112233.
            const QRgb expected = qRgba(p[1], p[2], p[3], p[0]);
            EXPECT_EQ(expected, reinterpret_cast<const QRgb*>(converted.constScanLine(y))[x])
                << "pixel " << x << "," << y;
        }
    }
    EXPECT_TRUE(QImageFromCGImage(nullptr).isNull());
}

TEST(QImageBridgeTest, EveryPixelArrivesInQtsPremultipliedFormatExactly)
{
    auto image = patternImage(37, 11, 5);
    std::vector<std::uint8_t> argb = pixelsOf(image.get());
    QImage shown = QImageFromNSImage(image.get());
    ASSERT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(37, 11));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::uint8_t* p = &argb[(y * 37 + x) * 4];
            QRgb pixel = reinterpret_cast<const QRgb*>(shown.constScanLine(y))[x];
            ASSERT_EQ(pixel, qRgba(p[1], p[2], p[3], p[0])) << "at " << x << ", " << y;
        }
}

TEST(QImageBridgeTest, RoundTripKeepsEveryByte)
{
    auto image = patternImage(64, 3, 9);
    auto back = NSImageFromQImage(QImageFromNSImage(image.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(pixelsOf(back.get()), pixelsOf(image.get()));
    EXPECT_EQ(back->size().width, 64);
    EXPECT_EQ(back->size().height, 3);
}

TEST(QImageBridgeTest, NothingGivesNothing)
{
    EXPECT_TRUE(QImageFromNSImage(nullptr).isNull());
    // An image object without a representation must give the same null QImage as no object at all.
    EXPECT_TRUE(QImageFromNSImage(NSImage::init().get()).isNull());
    EXPECT_EQ(NSImageFromQImage(QImage()), nullptr);
}

}  // namespace
