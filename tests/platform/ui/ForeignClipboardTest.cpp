// A paste from another program on the same display: what it offers is decoded by the
// picture classes alone. Qt would otherwise make an image from any picture type the
// other program offers (BMP, PPM, XPM, ...) with decoders that nothing here fuzzes.
#include "platform/ui/NSImageView.h"

#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"
#include "support/ChildProcess.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ForeignOffer {
    const char* name;
    const char* type;
    const char* format;  // Qt's writer for the bytes; null: our own PNG encoder
    bool taken;
};

void PrintTo(const ForeignOffer& offer, std::ostream* out)
{
    *out << offer.type;
}

class ForeignClipboardTest : public ::testing::TestWithParam<ForeignOffer> {};

TEST_P(ForeignClipboardTest, APasteTakesOnlyWhatThePictureClassesRead)
{
    const ForeignOffer& offer = GetParam();
    TemporaryFolder folder;
    auto picture = patternImage(256, 256, 21);
    QByteArray bytes;
    if (offer.format) {
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QImage(256, 256, QImage::Format_RGB32).save(&buffer, offer.format));
    } else {
        auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
        ASSERT_TRUE(png);
        bytes = QByteArray(reinterpret_cast<const char*>(png->bytes().data()), png->length());
    }
    writeText(folder / "offered", bytes.toStdString());

    ChildProcess owner;
    ASSERT_EQ(startAndReadLine(owner, {QV_CLIPBOARD_OFFER, offer.type, folder / "offered"}, environmentWith({}),
                               folder / "owner.log"),
              "ready")
        << readText(folder / "owner.log");
    // The change of owner reaches this program as an X event.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        return offered && offered->hasFormat(offer.type);
    }, 5000)) << "the other program's data did not arrive";

    NSImageView well;
    well.setEditable(true);
    auto before = patternImage(8, 8, 22);
    well.setImage(before);
    int refused = 0;
    QObject::connect(&well, &NSImageView::inputRefused, [&refused] { ++refused; });
    QTest::keyClick(&well, Qt::Key_V, Qt::ControlModifier);

    if (offer.taken) {
        ASSERT_TRUE(well.image());
        EXPECT_EQ(pixelsOf(well.image().get()), pixelsOf(picture.get()));
        EXPECT_EQ(refused, 0);
    } else {
        EXPECT_EQ(well.image(), before) << "the well took a picture the picture classes do not read";
        EXPECT_EQ(refused, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Offers, ForeignClipboardTest,
                         ::testing::Values(ForeignOffer{"BMP", "image/bmp", "BMP", false},
                                           ForeignOffer{"PPM", "image/x-portable-pixmap", "PPM", false},
                                           ForeignOffer{"XPM", "image/x-xpixmap", "XPM", false},
                                           ForeignOffer{"PNG", "image/png", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
