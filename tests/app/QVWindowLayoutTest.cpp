// The window's geometry at the scale factor this run was started with (CTest runs it
// at 1, 1.5 and 2): the four columns one width, the four pictures one size, the rows
// of both panels level, and a minimum size that still shows everything. It keeps a
// picture of the window for each scale factor under test-artifacts/screenshots/.
#include "app/QVWindowLayout.h"
#include "app/WindowTestSupport.h"

#include "platform/ui/UITestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace {

const char* const kWells[] = {"currentImage", "backupImage", "fullImage", "emptyImage"};

// The scale factor the run asked for; 1 when it asked for none.
double requestedScale()
{
    const char* value = std::getenv("QT_SCALE_FACTOR");
    return value && *value ? std::atof(value) : 1.0;
}

class WindowLayoutTest : public WindowTest {
protected:
    QRect inWindow(const char* name) const
    {
        auto* widget = window()->findChild<QWidget*>(name);
        EXPECT_TRUE(widget) << name;
        return widget ? QRect(widget->mapTo(window(), QPoint(0, 0)), widget->size()) : QRect();
    }

    // The widths of the four columns, left to right.
    std::vector<int> columnWidths() const
    {
        std::vector<int> widths;
        for (const char* grid : {"dockGrid", "newGrid"})
            for (int c = 0; c < 2; ++c) widths.push_back(window()->findChild<QGridLayout*>(grid)->cellRect(1, c).width());
        return widths;
    }

    void fillEveryWell()
    {
        std::uint8_t seed = 1;
        for (const char* name : kWells) well(name)->setImage(patternImage(256, 256, seed++));
    }
};

TEST_F(WindowLayoutTest, ColumnsAndPicturesAreEqualAndRowsLevel)
{
    ASSERT_NEAR(window()->devicePixelRatioF(), requestedScale(), 1e-6);
    fillEveryWell();
    QTest::qWait(0);

    const std::vector<int> widths = columnWidths();
    for (int width : widths) EXPECT_EQ(width, widths[0]);
    EXPECT_EQ(inWindow("dockGroup").width(), inWindow("newGroup").width());
    for (const char* name : kWells) {
        EXPECT_EQ(well(name)->size(), well("fullImage")->size()) << name;
        EXPECT_EQ(well(name)->pictureRect(), QRectF(well("fullImage")->pictureRect())) << name;
        EXPECT_EQ(well(name)->pictureRect().size(), QSizeF(kWellPictureArea)) << name;
        EXPECT_EQ(inWindow(name).top(), inWindow("fullImage").top()) << name;
    }
    EXPECT_EQ(inWindow("makeBackupButton").top(), inWindow("defaultPicturesButton").top());
    EXPECT_EQ(inWindow("currentLabel").top(), inWindow("fullLabel").top());

    // Wider than it needs, the columns still share the room alike (a pixel's rounding
    // apart) and the pictures keep their size.
    window()->resize(window()->width() * 3 / 2 + 1, window()->height() * 5 / 4);
    QTest::qWait(0);
    for (int width : columnWidths()) EXPECT_NEAR(width, columnWidths()[0], 1);
    for (const char* name : kWells) EXPECT_EQ(well(name)->pictureRect().size(), QSizeF(kWellPictureArea)) << name;
}

TEST_F(WindowLayoutTest, AtItsMinimumSizeEverythingIsShownWhole)
{
    const QSize minimum = window()->minimumSize();
    EXPECT_GE(minimum.width(), 4 * kWellPictureArea.width());
    EXPECT_GE(minimum.height(), kWellPictureArea.height() * 3 / 2);
    window()->resize(1, 1);
    QTest::qWait(0);
    EXPECT_EQ(window()->size(), minimum);

    const QRect central = inWindow("central");
    const char* const parts[] = {"currentLabel", "backupLabel", "fullLabel", "emptyLabel", "fullCaption",
                                 "emptyCaption", "makeBackupButton", "restoreButton", "defaultPicturesButton",
                                 "setIconButton", "currentImage", "backupImage", "fullImage", "emptyImage"};
    for (const char* part : parts) {
        EXPECT_TRUE(central.contains(inWindow(part))) << part;
        auto* widget = window()->findChild<QWidget*>(part);
        EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << part;
        for (const char* other : parts) {
            if (other != part) {
                EXPECT_FALSE(inWindow(part).intersects(inWindow(other))) << part << " and " << other;
            }
        }
    }
    // The widest caption the window makes room for is shown whole.
    auto* caption = window()->findChild<QLabel*>("fullCaption");
    caption->setText(QStringLiteral("8888 × 8888 – must be 256 × 256"));
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width());
}

// Not a check: the picture a reviewer looks at, with the captions of a picture that
// fits, one that does not, and an empty well's placeholder.
TEST_F(WindowLayoutTest, KeepsAScreenshotForThisScaleFactor)
{
    well("currentImage")->setImage(patternImage(256, 256, 1));
    well("backupImage")->setImage(patternImage(256, 256, 2));
    well("fullImage")->setImage(patternImage(300, 200, 3));
    QTest::qWait(0);
    const QString folder = QStringLiteral(QV_SCREENSHOTS);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QStringLiteral("%1/main-window-scale-%2.png").arg(folder).arg(requestedScale());
    const QImage shot = window()->grab().toImage();
    EXPECT_EQ(shot.size(), (QSizeF(window()->size()) * requestedScale()).toSize());
    EXPECT_TRUE(shot.save(name, "PNG")) << name.toStdString();
}

}  // namespace
