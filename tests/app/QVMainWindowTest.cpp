// The main window's ways in for a picture, and what it tells the user, without the
// controller's launch: the open dialog, the menus, refused drops and pastes, the
// captions and placeholders, and where the focus starts.
#include "app/WindowTestSupport.h"

#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Chooses the action titled `text` in the next popup menu that opens while it lives,
// with the keyboard.
class MenuChooser : public QObject {
public:
    // Has to be created before the menu is opened. Opening it blocks the caller until the menu
    // closes, and the timer then fires inside the menu's own event loop.
    explicit MenuChooser(QString text) : text_(std::move(text))
    {
        connect(&timer_, &QTimer::timeout, this, &MenuChooser::poll);
        timer_.start(5);
    }

private:
    void poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No menu is open yet, so the next tick, 5 ms later, tries again.
        if (!menu) return;
        // Stopped before the action is chosen, because an action such as "Open…" runs a dialog
        // whose event loop would let the timer fire again.
        timer_.stop();
        for (QAction* action : menu->actions())
            if (action->text() == text_) {
                // Return triggers the active action, so the choice goes the way of the keyboard
                // and not through a direct call.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // No action has this text. Closing the menu frees the blocked caller, so the test fails at
        // its checks and does not hang.
        menu->close();
    }

    QString text_;
    QTimer timer_;
};

// Asks for the menu as the keyboard would, at the middle of the well, given once in the well's
// coordinates and once in the screen's. sendEvent runs the handler before it returns.
void openContextMenu(NSImageView& well)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, well.rect().center(), well.mapToGlobal(well.rect().center()));
    QApplication::sendEvent(&well, &event);
}

// One way to ask for the open dialog. The well is the one that must receive the picture; ask gets
// the window as well, since some ways act on the window and others on the well.
struct Way {
    const char* name;
    const char* well;
    std::function<void(QWidget& window, NSImageView& well)> ask;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

// Ctrl+O, Ctrl+Shift+O and the File menu choose the well by themselves, whichever has the focus;
// the other ways act on the well they are given.
const Way kWays[] = {
    {"CtrlO", "fullImage", [](QWidget& window, NSImageView&) { QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier); }},
    {"CtrlShiftO", "emptyImage",
     [](QWidget& window, NSImageView&) { QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier); }},
    {"FileMenuEmpty", "emptyImage",
     [](QWidget& window, NSImageView&) { window.findChild<QAction*>("openEmptyAction")->trigger(); }},
    {"DoubleClick", "fullImage", [](QWidget&, NSImageView& well) { QTest::mouseDClick(&well, Qt::LeftButton); }},
    {"Return", "emptyImage", [](QWidget&, NSImageView& well) { QTest::keyClick(&well, Qt::Key_Return); }},
    {"Enter", "fullImage", [](QWidget&, NSImageView& well) { QTest::keyClick(&well, Qt::Key_Enter, Qt::KeypadModifier); }},
    {"Space", "emptyImage", [](QWidget&, NSImageView& well) { QTest::keyClick(&well, Qt::Key_Space); }},
    {"ContextMenuOpen", "fullImage",
     [](QWidget&, NSImageView& well) {
         MenuChooser chooser(QStringLiteral("Open…"));
         openContextMenu(well);
     }},
};

class OpenWayTest : public WindowTest, public ::testing::WithParamInterface<Way> {};

TEST_P(OpenWayTest, PutsTheChosenFileIntoItsWellThroughQtsOwnFilteredDialog)
{
    TemporaryFolder folder;
    const std::string path = writePicture(folder / "chosen.png", 256, 256, 7);
    NSImageView* target = well(GetParam().well);
    // Watched as well, so that a picture landing in the wrong well or in both is noticed.
    NSImageView* other = well(std::string(GetParam().well) == "fullImage" ? "emptyImage" : "fullImage");
    // The dialog takes the focus away, and the last check wants it back here.
    target->setFocus();

    // Has to exist before the dialog opens, as ask returns only after the dialog has closed.
    OpenDialogAnswerer answerer({QString::fromStdString(path)});
    GetParam().ask(*window(), *target);

    ASSERT_EQ(answerer.seen().size(), 1u);
    const SeenOpenDialog& dialog = answerer.seen()[0];
    EXPECT_EQ(dialog.title, target == well("fullImage") ? "Open Full Trash" : "Open Empty Trash");
    EXPECT_TRUE(dialog.qtsOwn);
    ASSERT_EQ(dialog.nameFilters.size(), 1);
    // "*.PNG" is among them because file names on Linux tell upper from lower case.
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.webp", "*.PNG"})
        EXPECT_TRUE(dialog.nameFilters[0].contains(QLatin1String(pattern))) << pattern;
    // The messages of the window name PNG, JPEG, TIFF and WebP, so the filter must not offer a
    // format beyond them.
    EXPECT_FALSE(dialog.nameFilters[0].contains(QLatin1String("*.gif")));
    ASSERT_TRUE(target->image());
    EXPECT_EQ(pixelsOf(target->image().get()), pixelsOf(NSImage::initWithContentsOfFile(path).get()));
    EXPECT_EQ(other->image(), nullptr);
    // The well the dialog was opened for has the focus again once its window is active.
    EXPECT_EQ(window()->focusWidget(), target);
}
INSTANTIATE_TEST_SUITE_P(Ways, OpenWayTest, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, TheDialogStartsInTheLastFolderChosenAlsoInANewWindow)
{
    TemporaryFolder first, second;
    // 8 × 8 is enough here: a well takes a picture of any size, and its caption tells that it does
    // not fit.
    writePicture(first / "a.png", 8, 8, 1);
    writePicture(second / "b.png", 8, 8, 2);
    {
        // A choice, a cancelled dialog and a second choice. The cancelled one is where the folder
        // of the first choice must show up.
        OpenDialogAnswerer answerer({QString::fromStdString(first / "a.png"), "<Escape>",
                                     QString::fromStdString(second / "b.png")});
        // trigger() returns once its dialog has closed, so the three dialogs follow one another
        // and take the answers in order.
        for (int i = 0; i < 3; ++i) window()->findChild<QAction*>("openFullAction")->trigger();
        ASSERT_EQ(answerer.seen().size(), 3u);
        EXPECT_EQ(answerer.seen()[1].directory, QString::fromStdString(first.path()));
    }
    EXPECT_EQ(pixelsOf(well("fullImage")->image().get()),
              pixelsOf(NSImage::initWithContentsOfFile(second / "b.png").get()));

    // The old window is replaced, so the folder must have been kept somewhere outside of it.
    interface_ = QVLoadMainWindow();
    window()->show();
    OpenDialogAnswerer answerer({"<Escape>"});
    window()->findChild<QAction*>("openEmptyAction")->trigger();
    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(answerer.seen()[0].directory, QString::fromStdString(second.path()));
    EXPECT_EQ(well("emptyImage")->image(), nullptr);
}

TEST_F(MainWindowTest, EverySettingsFileOfTheDialogStaysInTheEditorsOwnFolder)
{
    // XDG_CONFIG_HOME must be set for this test, as a path cannot be built from a null pointer.
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    TemporaryFolder folder;
    writePicture(folder / "a.png", 8, 8, 1);
    {
        OpenDialogAnswerer answerer({QString::fromStdString(folder / "a.png")});
        window()->findChild<QAction*>("openFullAction")->trigger();
        ASSERT_EQ(answerer.seen().size(), 1u);
    }
    // Closes the window first, so that settings written as late as its destruction are there when
    // the folder is listed.
    interface_ = {};
    // Qt's dialog keeps its history in a "QtProject" file of the user's scope.
    std::vector<std::string> outside;
    for (const auto& entry : std::filesystem::directory_iterator(config))
        if (entry.path().filename() != "trash-editor") outside.push_back(entry.path().filename().string());
    // googletest evaluates the streamed message only on failure, and then the list has a first
    // entry.
    EXPECT_TRUE(outside.empty()) << outside.front();
    // An empty folder would pass the check above, so this shows that settings were written at all.
    EXPECT_TRUE(std::filesystem::exists(config / "trash-editor/trash-editor.ini"));
}

TEST_F(MainWindowTest, AChosenFileThatIsNoPictureIsNamedInTheStatusLineAndChangesNothing)
{
    TemporaryFolder folder;
    // The ending matches the dialog's filter, so it is the content that has to be refused.
    writeText(folder / "notes.png", "words, not a picture");
    auto before = patternImage(256, 256, 3);
    well("fullImage")->setImage(before);

    OpenDialogAnswerer answerer({QString::fromStdString(folder / "notes.png")});
    QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);

    ASSERT_EQ(answerer.seen().size(), 1u);
    EXPECT_EQ(well("fullImage")->image(), before);
    EXPECT_EQ(status(), "notes.png is not a PNG, JPEG, TIFF or WebP picture; Full Trash keeps its picture.");
}

// What a drag carries, and whether the well takes it.
struct DragCase {
    const char* name;
    std::function<std::unique_ptr<QMimeData>(const TemporaryFolder&)> data;
    bool picture;
};

void PrintTo(const DragCase& drag, std::ostream* out) { *out << drag.name; }

// Mimics a file dragged from a file manager: a file URL and no picture data. The path need not
// exist, and the MissingFile case relies on that.
std::unique_ptr<QMimeData> urlsOf(const std::string& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    return data;
}

// Only the first row is a picture. The others come near to one: a right name with wrong content, a
// file that is not there, a folder, mere text, and the right type with broken data.
const DragCase kDrags[] = {
    {"PictureFile", [](const TemporaryFolder& f) { return urlsOf(writePicture(f / "p.png", 256, 256, 9)); }, true},
    {"TextFileNamedPng",
     [](const TemporaryFolder& f) {
         writeText(f / "notes.png", "not a picture");
         return urlsOf(f / "notes.png");
     },
     false},
    {"MissingFile", [](const TemporaryFolder& f) { return urlsOf(f / "missing.png"); }, false},
    {"AFolder", [](const TemporaryFolder& f) { return urlsOf(f.path()); }, false},
    {"PlainText",
     [](const TemporaryFolder&) {
         auto data = std::make_unique<QMimeData>();
         data->setText("just words");
         return data;
     },
     false},
    {"DamagedPngData",
     [](const TemporaryFolder&) {
         auto data = std::make_unique<QMimeData>();
         // Starts with the eight bytes of the PNG signature, so a look at the type or the
         // signature alone would accept it; decoding is what fails.
         data->setData("image/png", QByteArray("\x89PNG\r\n\x1a\n and then nothing"));
         return data;
     },
     false},
};

class DragTest : public WindowTest, public ::testing::WithParamInterface<DragCase> {};

// Refused as it enters and as it moves, so the user sees the refusal before letting
// go, and the source learns that nothing was taken.
TEST_P(DragTest, OnlyAPictureIsTakenAnythingElseIsRefusedVisibly)
{
    TemporaryFolder folder;
    // The case may write its file into folder, which is declared first and so outlives the data
    // that points to it.
    const auto data = GetParam().data(folder);
    NSImageView* target = well("emptyImage");
    auto before = patternImage(256, 256, 4);
    target->setImage(before);

    // Enter, move and drop are sent by hand in the order of a real drag. sendEvent delivers at
    // once, so each event's accepted flag can be read afterwards.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(QPoint(30, 30), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Sent even after a refused enter, to see that the well turns down the drop by itself too.
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    EXPECT_EQ(enter.isAccepted(), GetParam().picture);
    EXPECT_EQ(move.isAccepted(), GetParam().picture);
    EXPECT_EQ(drop.isAccepted(), GetParam().picture);
    if (GetParam().picture) {
        // Tells the source that a copy was made, so it has no reason to remove its own file as
        // after a move.
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        ASSERT_TRUE(target->image());
        EXPECT_NE(target->image(), before);
        EXPECT_EQ(text("emptyCaption"), "256 × 256 – fits");
        EXPECT_EQ(status(), "");
    } else {
        EXPECT_EQ(target->image(), before);
        EXPECT_EQ(status(), "That is not a PNG, JPEG, TIFF or WebP picture; Empty Trash keeps its picture.");
    }
}
INSTANTIATE_TEST_SUITE_P(Drags, DragTest, ::testing::ValuesIn(kDrags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, APasteOfNoPictureSaysSoAndKeepsThePictureByKeyAndByMenu)
{
    auto before = patternImage(256, 256, 5);
    well("fullImage")->setImage(before);
    for (const char* way : {"Ctrl+V", "menu"}) {
        QApplication::clipboard()->setText("just words");
        // Clears the message of the round before, so that the key and the menu each have to write
        // their own.
        qobject_cast<QMainWindow*>(window())->statusBar()->clearMessage();
        if (std::string(way) == "menu") {
            MenuChooser chooser(QStringLiteral("Paste"));
            openContextMenu(*well("fullImage"));
        } else {
            QTest::keyClick(well("fullImage"), Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(well("fullImage")->image(), before) << way;
        EXPECT_EQ(status(), "The clipboard holds no picture; Full Trash keeps its picture.") << way;
    }
    // A picture on the clipboard goes in, and the message goes. It is PNG data: an image
    // offered only as such is not taken (NSImagePasteboard.h).
    auto png = patternImage(32, 32, 6)->representations().front()->representationUsingType(NSPNGFileType);
    ASSERT_TRUE(png);
    auto data = std::make_unique<QMimeData>();
    // This constructor copies the bytes, so the clipboard data does not depend on png staying
    // alive.
    const QByteArray bytes(reinterpret_cast<const char*>(png->bytes().data()), static_cast<qsizetype>(png->length()));
    data->setData(QStringLiteral("image/png"), bytes);
    QApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
    QTest::keyClick(well("fullImage"), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(well("fullImage")->image());
    EXPECT_NE(well("fullImage")->image(), before);
    EXPECT_EQ(status(), "");
    // The picture is taken although it has the wrong size, and only the caption says so.
    EXPECT_EQ(text("fullCaption"), "32 × 32 – must be 256 × 256");
}

TEST_F(MainWindowTest, ClearInTheContextMenuEmptiesTheWell)
{
    well("emptyImage")->setImage(patternImage(256, 256, 7));
    MenuChooser chooser(QStringLiteral("Clear"));
    openContextMenu(*well("emptyImage"));
    EXPECT_EQ(well("emptyImage")->image(), nullptr);
    EXPECT_EQ(text("emptyCaption"), "No picture – must be 256 × 256");
}

TEST_F(MainWindowTest, CaptionsGiveEachPicturesSizeAndWhetherItFitsAndSetStaysEnabled)
{
    struct Case {
        std::size_t width, height;  // 0: no picture
        const char* caption;
    };
    // Besides no picture and the right size, there is one off in both directions, one that misses
    // by a single row, and the smallest possible.
    const Case cases[] = {
        {0, 0, "No picture – must be 256 × 256"},   {256, 256, "256 × 256 – fits"},
        {300, 200, "300 × 200 – must be 256 × 256"}, {256, 255, "256 × 255 – must be 256 × 256"},
        {1, 1, "1 × 1 – must be 256 × 256"},
    };
    for (const Case& c : cases)
        for (const char* name : {"full", "empty"}) {
            const std::string wellName = std::string(name) + "Image";
            const std::string captionName = std::string(name) + "Caption";
            // A width of 0 passes nullptr, which empties the well. Each case sets both wells, so
            // none depends on the one before it.
            well(wellName.c_str())->setImage(c.width ? patternImage(c.width, c.height, 1) : nullptr);
            EXPECT_EQ(text(captionName.c_str()), c.caption);
            // A wrong size must not disable the button, because the alert after the press is what
            // explains the fault.
            EXPECT_TRUE(window()->findChild<QPushButton*>("setIconButton")->isEnabled());
        }

    // The default pictures come in through the controller, not by the user.
    window()->findChild<QPushButton*>("defaultPicturesButton")->click();
    EXPECT_EQ(text("fullCaption"), "256 × 256 – fits");
    EXPECT_EQ(text("emptyCaption"), "256 × 256 – fits");
}

TEST_F(MainWindowTest, EmptyNewTrashWellsShowWhatToDropAndTheSize)
{
    EXPECT_EQ(well("fullImage")->placeholderText(), "Drop, paste or open the full Trash picture\n256 × 256 pixels");
    EXPECT_EQ(well("emptyImage")->placeholderText(), "Drop, paste or open the empty Trash picture\n256 × 256 pixels");
    // The user puts nothing into the current well, so it invites nothing.
    EXPECT_EQ(well("currentImage")->placeholderText(), "");

    // The placeholder is drawn while the well is empty, and only then.
    NSImageView* full = well("fullImage");
    // The well is rendered with the text and again without it; if the two images differ, the text
    // was drawn.
    const QImage withPlaceholder = full->grab().toImage();
    full->setPlaceholderText(QString());
    const QImage bare = full->grab().toImage();
    EXPECT_NE(withPlaceholder, bare);
    full->setPlaceholderText(QStringLiteral("drop here"));
    // With a picture set, removing the text must leave the rendering unchanged, so the text does
    // not show through or over a picture.
    full->setImage(patternImage(256, 256, 2));
    const QImage withPicture = full->grab().toImage();
    full->setPlaceholderText(QString());
    EXPECT_EQ(full->grab().toImage(), withPicture);
}

TEST_F(MainWindowTest, TheFocusStartsOnTheFullTrashWell)
{
    window()->activateWindow();
    // Activation comes from the window system and takes time; until then the application has no
    // focus widget to compare.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    EXPECT_EQ(QApplication::focusWidget(), well("fullImage"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), well("emptyImage"));
}

// The mark is the well's own: the style draws a focus frame only after a key moved the
// focus, and at launch none has.
TEST_F(MainWindowTest, TheWellFocusedAtLaunchShowsAFocusMark)
{
    NSImageView* full = well("fullImage");
    // If the well did not have the focus here, the first grab would show no mark and the
    // comparison would mean nothing.
    ASSERT_EQ(QApplication::focusWidget(), full);
    ASSERT_FALSE(window()->testAttribute(Qt::WA_KeyboardFocusChange)) << "no key has moved the focus yet";
    const QImage focused = full->grab().toImage();
    // Moved by a call and not by a key, so the window's keyboard attribute stays unset and the
    // style still draws no frame of its own.
    well("emptyImage")->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(full->hasFocus());
    const QImage unfocused = full->grab().toImage();
    // The same points are read in both images, which requires equal sizes.
    ASSERT_EQ(focused.size(), unfocused.size());

    // The mark runs along the inside of the bezel in the highlight colour, on all four
    // sides, and leaves the middle (the placeholder's place) alone.
    const QColor highlight = full->palette().color(QPalette::Active, QPalette::Highlight);
    // grab() renders in device pixels, so widget points are scaled: at a ratio of 2 the point (10,
    // 3) is read at pixel (20, 6).
    const qreal ratio = focused.devicePixelRatio();
    const QRect inside = full->contentsRect();
    // One point halfway along each side, two units inside the contents rectangle, where the mark
    // has to run.
    const QPoint sides[] = {{inside.center().x(), inside.top() + 2}, {inside.center().x(), inside.bottom() - 2},
                            {inside.left() + 2, inside.center().y()}, {inside.right() - 2, inside.center().y()}};
    for (const QPoint& side : sides) {
        const QPoint pixel = (QPointF(side) * ratio).toPoint();
        EXPECT_EQ(focused.pixelColor(pixel).rgb(), highlight.rgb()) << side.x() << "," << side.y();
        // Without this, a bezel that has the highlight colour at all times would pass as a focus
        // mark.
        EXPECT_NE(unfocused.pixelColor(pixel).rgb(), highlight.rgb()) << side.x() << "," << side.y();
    }
    const QPoint middle = (QPointF(inside.center()) * ratio).toPoint();
    EXPECT_EQ(focused.pixelColor(middle), unfocused.pixelColor(middle));
}

TEST_F(MainWindowTest, TheMenusOfferOpenQuitAndAboutWithTheirKeys)
{
    auto* main = qobject_cast<QMainWindow*>(window());
    ASSERT_TRUE(main && main->menuBar());
    QStringList menus;
    for (QAction* menu : main->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Help"}));
    QStringList file;
    // Separators are listed as "-", so their place between the actions is checked as well.
    for (QAction* action : main->menuBar()->actions()[0]->menu()->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(file, QStringList({"Open &Full Trash…", "Open &Empty Trash…", "-", "&Quit"}));
    EXPECT_EQ(window()->findChild<QAction*>("openFullAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(window()->findChild<QAction*>("openEmptyAction")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    EXPECT_EQ(window()->findChild<QAction*>("quitAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    QString about;
    // The about box is modal and trigger() returns only once it is closed, so the timer is set
    // first. It fires in the box's event loop, notes the texts and accepts the box. If no box came
    // up, about stays empty and the check fails.
    QTimer::singleShot(0, [&about] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            about = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    window()->findChild<QAction*>("aboutAction")->trigger();
    EXPECT_EQ(about, "About Trash Editor|Trash Editor " QV_VERSION "\n\nReplaces the pictures the Dock shows for its Trash.");

    // The about box had the activation, and a shortcut works only in the active window. Ctrl+Q
    // comes last because it closes the window the other checks use.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window()->isVisible());
}

// What Qt hands assistive technology for each widget a user reaches; the real AT-SPI
// client's view is tests/desktop/clients/EditorSessionTest.cpp.
TEST_F(MainWindowTest, EveryControlHasARoleAndANameAndEachWellSaysWhatItHolds)
{
    // Collects by type what a user can read or operate; plain containers are left out.
    QList<QWidget*> controls;
    for (QWidget* widget : window()->findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<NSImageView*>(widget) ||
            qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget) || qobject_cast<QMenuBar*>(widget) ||
            qobject_cast<QStatusBar*>(widget) || qobject_cast<QMenu*>(widget))
            controls << widget;
    // A search that found next to nothing would let the loop below pass without checking much.
    ASSERT_GE(controls.size(), 20);
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible) << control->objectName().toStdString();
        EXPECT_NE(accessible->role(), QAccessible::NoRole) << control->objectName().toStdString();
        // Client is the role Qt's generic widget interface reports by default, so it means that
        // nobody chose a fitting one.
        EXPECT_NE(accessible->role(), QAccessible::Client) << control->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
    // Qt owns this interface, so it is not deleted here. It reads the widget at each call, which
    // is why the description changes after setImage.
    QAccessibleInterface* full = QAccessible::queryAccessibleInterface(well("fullImage"));
    EXPECT_EQ(full->role(), QAccessible::Graphic);
    EXPECT_TRUE(full->state().focusable && full->state().editable);
    EXPECT_EQ(full->text(QAccessible::Description), "empty");
    well("fullImage")->setImage(patternImage(300, 200, 1));
    EXPECT_EQ(full->text(QAccessible::Description), "300 × 200 picture");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window()->findChild<QLabel*>("fullCaption"))
                  ->text(QAccessible::Description),
              "300 × 200 – must be 256 × 256");
    // The current well only shows a picture, so it must not claim that it can be edited.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(well("currentImage"))->state().editable);
}

// The text of the manual page's KEYS section, formatting requests and all.
QString manualKeys()
{
    QFile page(QStringLiteral(QV_SOURCE_DIR "/src/app/session/man/trash-editor.1"));
    // A missing page gives an empty string, as a missing KEYS section does below; the test stops
    // on both.
    if (!page.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QLatin1String("\n.SH KEYS\n"));
    // The search starts one character on, since the KEYS heading itself begins with "\n.SH " and
    // would be found again.
    const qsizetype end = text.indexOf(QLatin1String("\n.SH "), start + 1);
    // A length of -1 takes the rest of the page, for a KEYS section that comes last.
    return start < 0 ? QString() : text.mid(start, end < 0 ? -1 : end - start);
}

// Every key of the window, as the manual writes it ("Ctrl+Shift+O", "Alt+S"): each
// action's shortcut and each menu's and button's mnemonic.
QStringList windowKeys(QWidget& window)
{
    QStringList keys;
    // PortableText writes "Ctrl+Shift+O" on each platform and in each language, which is the
    // spelling the manual is searched for.
    for (QAction* action : window.findChildren<QAction*>())
        for (const QKeySequence& shortcut : action->shortcuts()) keys << shortcut.toString(QKeySequence::PortableText);
    auto* main = qobject_cast<QMainWindow*>(&window);
    // mnemonic() turns "&File" into Alt+F.
    for (QAction* menu : main->menuBar()->actions()) keys << QKeySequence::mnemonic(menu->text()).toString();
    // A button without an & in its text has no mnemonic and is passed over, as an empty key would
    // be found anywhere.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (!QKeySequence::mnemonic(button->text()).isEmpty())
            keys << QKeySequence::mnemonic(button->text()).toString();
    keys.removeDuplicates();
    return keys;
}

TEST_F(MainWindowTest, TheManualListsEveryKeyOfTheWindow)
{
    const QString manual = manualKeys();
    ASSERT_FALSE(manual.isEmpty());
    const QStringList keys = windowKeys(*window());
    // One key from an action and one from a button prove that both sources were collected, so the
    // loop does not pass on a short list.
    EXPECT_TRUE(keys.contains("Ctrl+Shift+O") && keys.contains("Alt+S")) << keys.join(' ').toStdString();
    for (const QString& key : keys) {
        // The key must stand alone, with neither a word character nor a + beside it: Alt+S is not
        // found in "Alt+Shift", where an h follows. It is escaped because + is an operator in a
        // regular expression.
        const QRegularExpression named(QStringLiteral("(^|[^\\w+])%1($|[^\\w+])").arg(QRegularExpression::escape(key)));
        EXPECT_TRUE(manual.contains(named)) << key.toStdString() << " is not in trash-editor(1)";
    }
    // And the keys of a well.
    for (const char* key : {"Enter", "Return", "Space", "Ctrl+V", "Ctrl+C", "Delete", "Backspace", "Menu"})
        EXPECT_TRUE(manual.contains(QLatin1String(key))) << key;
}

}  // namespace
