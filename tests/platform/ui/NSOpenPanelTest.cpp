// The open panel only picks a file. Run as the superuser, it is a root window on the
// caller's display that any client there can drive: every way the dialog has to
// change files (keys, its actions, its buttons, editing a name, dropping a file on a
// folder) is tried on a file and a folder of a test's own, answering any confirmation
// with Yes, and nothing on disk may change.
#include "platform/ui/NSOpenPanel.h"

#include "platform/foundation/TemporaryFolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;

std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

// Says Yes to every question box that comes up while it lives (the dialog asks before
// it deletes), so that a deletion the dialog still offers is carried out.
class QuestionAnswerer {
public:
    QuestionAnswerer()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
                    else box->accept();
                }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class NSOpenPanelTest : public ::testing::Test {
protected:
    NSOpenPanelTest() : settings(QString::fromStdString(folder / "settings.ini"), QSettings::IniFormat)
    {
        fs::create_directories(folder / "pictures/inner");
        writeText(folder / "pictures/picture.png", "kept");
        writeText(folder / "pictures/inner/other.png", "kept");
        settings.setValue("last", QString::fromStdString(folder / "pictures"));
    }

    // Runs the panel and calls `attack` with its dialog once the folder is listed;
    // the dialog is then cancelled.
    void whileShown(const std::function<void(QFileDialog&, QAbstractItemView&)>& attack)
    {
        NSOpenPanel panel(settings, "last");
        bool attacked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            ASSERT_TRUE(model && list);
            const QModelIndex root = model->index(QString::fromStdString(folder / "pictures"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }, 10000));
            dialog->selectFile(QStringLiteral("picture.png"));
            QApplication::processEvents();
            attack(*dialog, *list);
            attacked = true;
            QApplication::processEvents();
            dialog->reject();
        });
        (void)panel.runModal(nullptr, QStringLiteral("Open"));
        EXPECT_TRUE(attacked);
    }

    TemporaryFolder folder;
    QSettings settings;
};

TEST_F(NSOpenPanelTest, ItsModelIsReadOnlyAndNoNameCanBeEdited)
{
    const auto before = entriesOf(folder / "pictures");
    whileShown([&](QFileDialog& dialog, QAbstractItemView& list) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        EXPECT_TRUE(model->isReadOnly());
        EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));
        for (const char* name : {"picture.png", "inner"}) {
            const QModelIndex index = model->index(QString::fromStdString(folder / ("pictures/" + std::string(name))));
            EXPECT_FALSE(model->flags(index) & Qt::ItemIsEditable) << name;
            EXPECT_FALSE(model->flags(index) & Qt::ItemIsDropEnabled) << name;
        }
        // F2 would open the name for renaming.
        QTest::keyClick(&list, Qt::Key_F2);
        for (QLineEdit* editor : list.viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isVisible()) continue;
            ADD_FAILURE() << "a name is open for editing";
            QTest::keyClicks(editor, "renamed");
            QTest::keyClick(editor, Qt::Key_Return);
        }
    });
    EXPECT_EQ(entriesOf(folder / "pictures"), before);
}

TEST_F(NSOpenPanelTest, NoKeyActionOrButtonRemovesRenamesOrMakesAnything)
{
    const auto before = entriesOf(folder / "pictures");
    whileShown([&](QFileDialog& dialog, QAbstractItemView& list) {
        QuestionAnswerer yes;
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Delete);
        QTest::qWait(100);
        for (const char* name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
            if (auto* action = dialog.findChild<QAction*>(QLatin1String(name))) {
                EXPECT_FALSE(action->isEnabled()) << name;
                action->trigger();
                QTest::qWait(100);
            }
        for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
            const QString tip = button->toolTip();
            EXPECT_FALSE(button->isVisible() && tip.contains(QStringLiteral("Folder"), Qt::CaseInsensitive) &&
                         tip.contains(QStringLiteral("New"), Qt::CaseInsensitive))
                << tip.toStdString();
        }
        if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) {
            EXPECT_FALSE(newFolder->isVisible());
            newFolder->click();
            QTest::qWait(100);
        }
        QApplication::processEvents();
    });
    EXPECT_EQ(entriesOf(folder / "pictures"), before);
}

// A file dragged onto a folder of the list would be moved into it.
TEST_F(NSOpenPanelTest, AFileDroppedOnAFolderOfTheListIsNotMoved)
{
    writeText(folder / "outside.png", "stays where it is");
    const auto before = entriesOf(folder / "pictures");
    whileShown([&](QFileDialog& dialog, QAbstractItemView& list) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        const QModelIndex inner = model->index(QString::fromStdString(folder / "pictures/inner"));
        const QRect target = list.visualRect(inner);
        EXPECT_TRUE(inner.isValid());
        EXPECT_FALSE(list.acceptDrops() || list.viewport()->acceptDrops());
        EXPECT_EQ(list.dragDropMode(), QAbstractItemView::NoDragDrop);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder / "outside.png"))});
        for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) {
            QDragEnterEvent enter(target.center(), action, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &enter);
            QDropEvent dropped(QPointF(target.center()), action, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &dropped);
        }
    });
    EXPECT_EQ(entriesOf(folder / "pictures"), before);
    EXPECT_EQ(readText(folder / "outside.png"), "stays where it is");
}

}  // namespace
