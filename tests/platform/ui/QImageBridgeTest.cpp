#include "platform/ui/QImageBridge.h"

#include "platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(QImageFromNSImage(NSImage::init().get()).isNull());
    EXPECT_EQ(NSImageFromQImage(QImage()), nullptr);
}

}  // namespace
