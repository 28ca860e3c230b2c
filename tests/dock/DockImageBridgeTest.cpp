#include "dock/DockImageBridge.h"
#include "dock/DockTrashPictures.h"

#include <gtest/gtest.h>

namespace {

// Premultiplied bytes in memory order A, R, G, B must become the same premultiplied
// 32-bit ARGB value in Qt, for every channel independently.
TEST(DockImageBridgeTest, KeepsEachPremultipliedChannelInItsPlace)
{
    const std::vector<std::uint8_t> bytes = {
        0xff, 0x11, 0x22, 0x33,  0x80, 0x40, 0x00, 0x7f,  0x00, 0x00, 0x00, 0x00,
        0x01, 0x01, 0x00, 0x01,  0xff, 0xff, 0x00, 0x00,  0xff, 0x00, 0x00, 0xff,
    };
    const DockImage image(CGImageCreateWithPremultipliedARGB(3, 2, bytes));
    ASSERT_NE(nullptr, image);
    const QImage converted = QImageFromCGImage(image.get());
    ASSERT_EQ(QImage::Format_ARGB32_Premultiplied, converted.format());
    ASSERT_EQ(QSize(3, 2), converted.size());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* p = &bytes[static_cast<std::size_t>((y * 3 + x) * 4)];
            const QRgb expected = qRgba(p[1], p[2], p[3], p[0]);
            EXPECT_EQ(expected, reinterpret_cast<const QRgb*>(converted.constScanLine(y))[x])
                << "pixel " << x << "," << y;
        }
    }
}

TEST(DockImageBridgeTest, NullGivesNull)
{
    EXPECT_TRUE(QImageFromCGImage(nullptr).isNull());
}

}  // namespace
