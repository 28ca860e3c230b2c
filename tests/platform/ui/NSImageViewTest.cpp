/*
 * Drives an image well with synthetic drops, key presses and clipboard contents, and checks which
 * picture it then holds and which signals it sends. Pictures come from patternImage() and are
 * encoded as PNG where a test needs a file or raw data. Accepted input is judged by comparing
 * pixels, because decoding makes a new image. Refused input is judged by comparing image pointers,
 * which shows that the well still holds the very same object. The clipboard is shared by the whole
 * program, so a paste test first puts its own content there.
 */
#include "platform/ui/NSImageView.h"

#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drops `data` on the well as a user would; true when the well accepted it.
bool drop(NSImageView& well, const QMimeData& data)
{
    // Both events go straight to the well without a window system. The drop is sent even when the
    // enter was refused, and Qt's drop events start out ignored, so true means that the well
    // accepted both steps.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &event);
    return enter.isAccepted() && event.isAccepted();
}

// The path is not checked, which lets tests drop missing files and folders. The caller owns the
// data; a temporary passed to drop() lives until that call has returned.
std::unique_ptr<QMimeData> fileDrop(const std::string& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    return data;
}

// The image needs at least one representation, as the first one is encoded. EXPECT is used since
// ASSERT cannot leave a function that returns a value; after a failure the path is returned all
// the same.
std::string writePNG(const TemporaryFolder& folder, const std::string& name, const NSImage& image)
{
    auto png = image.representations().front()->representationUsingType(NSPNGFileType);
    std::string path = folder / name;
    EXPECT_TRUE(png && png->writeToFile(path, true));
    return path;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and an
// editable well. The folder is declared first and therefore outlives the well.
class NSImageViewTest : public ::testing::Test {
protected:
    NSImageViewTest() { well.setEditable(true); }
    TemporaryFolder folder;
    NSImageView well;
};

TEST_F(NSImageViewTest, ADroppedPictureFileIsDecodedByThePictureClasses)
{
    auto picture = patternImage(40, 30, 1);
    std::string path = writePNG(folder, "picture.png", *picture);
    EXPECT_TRUE(drop(well, *fileDrop(path)));
    ASSERT_TRUE(well.image());
    // The reference is the same file read by NSImage itself, so the well must give exactly what a
    // direct load gives.
    EXPECT_EQ(pixelsOf(well.image().get()), pixelsOf(NSImage::initWithContentsOfFile(path).get()));
}

TEST_F(NSImageViewTest, DroppedPictureDataIsDecodedLikeAFile)
{
    auto picture = patternImage(16, 16, 2);
    auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
    ASSERT_TRUE(png);
    QMimeData data;
    data.setData("image/png", QByteArray(reinterpret_cast<const char*>(png->bytes().data()), png->length()));
    EXPECT_TRUE(drop(well, data));
    ASSERT_TRUE(well.image());
    EXPECT_EQ(pixelsOf(well.image().get()), pixelsOf(NSImage::initWithData(*png).get()));
}

TEST_F(NSImageViewTest, AFileThatIsNoPictureLeavesTheWellAsItWas)
{
    auto before = patternImage(8, 8, 3);
    well.setImage(before);
    writeText(folder / "notes.png", "not a picture at all");
    // Three ways to fail: text behind a picture's file name, a path with no file, and a folder.
    // The picture must survive each of them.
    for (const std::string& path : {folder / "notes.png", folder / "missing.png", folder.path()}) {
        EXPECT_FALSE(drop(well, *fileDrop(path))) << path;
        EXPECT_EQ(well.image(), before) << path;
    }
}

TEST_F(NSImageViewTest, ADisplayWellTakesNoDrop)
{
    well.setEditable(false);
    std::string path = writePNG(folder, "picture.png", *patternImage(8, 8, 4));
    EXPECT_FALSE(drop(well, *fileDrop(path)));
    EXPECT_EQ(well.image(), nullptr);
}

TEST_F(NSImageViewTest, DeleteAndBackspaceEmptyTheWell)
{
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Set again in each pass, since the key before has just emptied the well.
        well.setImage(patternImage(8, 8, 5));
        QTest::keyClick(&well, key);
        EXPECT_EQ(well.image(), nullptr) << key;
    }
}

TEST_F(NSImageViewTest, CopyThenPasteCarriesThePixelsExactly)
{
    auto picture = patternImage(33, 17, 6);
    well.setImage(picture);
    QTest::keyClick(&well, Qt::Key_C, Qt::ControlModifier);
    // A second, empty well can have got the picture only through the clipboard.
    NSImageView other;
    other.setEditable(true);
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(other.image());
    EXPECT_EQ(pixelsOf(other.image().get()), pixelsOf(picture.get()));
}

TEST_F(NSImageViewTest, PastingNoPictureLeavesTheWellAsItWas)
{
    auto before = patternImage(8, 8, 7);
    well.setImage(before);
    // Replaces whatever an earlier test copied; a picture left there would be pasted.
    QApplication::clipboard()->setText("just words");
    QTest::keyClick(&well, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(well.image(), before);
}

// Double-click, Return, Enter and Space ask an editable well for a file; a display
// well answers none of them.
TEST_F(NSImageViewTest, OnlyAnEditableWellAsksForAFileToOpen)
{
    for (bool editable : {true, false}) {
        well.setEditable(editable);
        int asked = 0;
        // The handler holds a reference to this pass's counter, so it is disconnected before the
        // counter goes out of scope.
        auto connection = QObject::connect(&well, &NSImageView::openRequested, [&asked] { ++asked; });
        QTest::mouseDClick(&well, Qt::LeftButton);
        QTest::keyClick(&well, Qt::Key_Return);
        QTest::keyClick(&well, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&well, Qt::Key_Space);
        // Control with Return must not ask. Of the five inputs only four count, while the keypad
        // modifier on Enter does no harm.
        QTest::keyClick(&well, Qt::Key_Return, Qt::ControlModifier);
        QObject::disconnect(connection);
        EXPECT_EQ(asked, editable ? 4 : 0) << editable;
    }
}

TEST_F(NSImageViewTest, ADragOrPasteOfNoPictureIsRefusedAndReported)
{
    auto before = patternImage(8, 8, 8);
    well.setImage(before);
    // Keeps the kinds in order of arrival, so the final check covers the number of reports, their
    // kind and their sequence.
    std::vector<NSImageView::Offer> refused;
    QObject::connect(&well, &NSImageView::inputRefused, [&refused](NSImageView::Offer offer) { refused.push_back(offer); });

    QMimeData words;
    words.setText("just words");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QApplication::clipboard()->setText("just words");
    QTest::keyClick(&well, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(refused, (std::vector<NSImageView::Offer>{NSImageView::Offer::drag, NSImageView::Offer::paste}));
    EXPECT_EQ(well.image(), before);
}

TEST_F(NSImageViewTest, EveryChangeOfThePictureIsAnnouncedAndOnlyTheUsersAsTheUsers)
{
    int changed = 0, byUser = 0;
    QObject::connect(&well, &NSImageView::imageChanged, [&changed] { ++changed; });
    QObject::connect(&well, &NSImageView::imageChangedByUser, [&byUser] { ++byUser; });
    // Counts as changed/byUser: setImage() gives 1/0, the Delete key 2/1 and setImageByUser() 3/2.
    // A change by the user thus sends both signals.
    well.setImage(patternImage(8, 8, 9));
    QTest::keyClick(&well, Qt::Key_Delete);
    well.setImageByUser(patternImage(8, 8, 10));
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(byUser, 2);
}

// What a drop brings in is decoded by the picture classes alone: picture data of a
// format they do not read is refused, and so is an image offered as such, which Qt
// makes from any data with its own decoders; both alone and beside readable data.
TEST_F(NSImageViewTest, ADropIsTakenOnlyAsDataThePictureClassesRead)
{
    // The pattern and the QImage below are separate pictures of equal size. Matching the pattern's
    // pixels later shows that the PNG bytes were decoded and not the image offered beside them.
    auto picture = patternImage(256, 256, 13);
    const QImage pixels(256, 256, QImage::Format_ARGB32);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && pixels.save(&buffer, "BMP"));
    auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
    ASSERT_TRUE(png);
    const QByteArray pngBytes(reinterpret_cast<const char*>(png->bytes().data()), png->length());

    struct Offer {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool taken;
    };
    // The entry with BMP bytes under the PNG type shows that the content decides, not the label.
    // The last entry shows that an image offered alongside does not spoil readable data.
    const Offer offers[] = {
        {"BMP data only", [&](QMimeData& data) { data.setData("image/bmp", bmp); }, false},
        {"an image only", [&](QMimeData& data) { data.setImageData(pixels); }, false},
        {"an image and BMP data",
         [&](QMimeData& data) {
             data.setImageData(pixels);
             data.setData("image/bmp", bmp);
         },
         false},
        {"BMP data labelled PNG", [&](QMimeData& data) { data.setData("image/png", bmp); }, false},
        {"PNG data", [&](QMimeData& data) { data.setData("image/png", pngBytes); }, true},
        {"PNG data beside an image",
         [&](QMimeData& data) {
             data.setImageData(pixels);
             data.setData("image/png", pngBytes);
         },
         true},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.what);
        auto before = patternImage(8, 8, 14);
        well.setImage(before);
        int refused = 0;
        auto connection = QObject::connect(&well, &NSImageView::inputRefused, [&refused] { ++refused; });
        // Fresh for each offer, so that no format from the previous one remains.
        QMimeData data;
        offer.fill(data);
        EXPECT_EQ(drop(well, data), offer.taken);
        QObject::disconnect(connection);
        if (offer.taken) {
            ASSERT_TRUE(well.image());
            EXPECT_EQ(pixelsOf(well.image().get()), pixelsOf(picture.get()));
        } else {
            EXPECT_EQ(well.image(), before);
            // drop() sends an enter and a drop, yet the user's one gesture must be reported only
            // once.
            EXPECT_EQ(refused, 1) << "refused as a drag of no picture is";
        }
    }
}

// The picture area a caller asks for is the one the picture is fitted into.
TEST_F(NSImageViewTest, AWellSizedForAnAreaDrawsItsPictureThere)
{
    // The area is 100 by 60. A 300 by 300 picture is scaled by the smaller of 100/300 and 60/300,
    // which is 0.2, giving 60 by 60. A 40 by 20 picture could grow 2.5 times but keeps its size.
    // Without a picture the rectangle is empty.
    well.resize(well.sizeForPictureArea(QSize(100, 60)));
    well.setImage(patternImage(300, 300, 11));
    EXPECT_EQ(well.pictureRect().size(), QSizeF(60, 60));
    well.setImage(patternImage(40, 20, 12));
    EXPECT_EQ(well.pictureRect().size(), QSizeF(40, 20)) << "never scaled up";
    well.setImage(nullptr);
    EXPECT_TRUE(well.pictureRect().isEmpty());
}

}  // namespace
