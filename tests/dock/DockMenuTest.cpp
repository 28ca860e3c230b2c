// The Dock's context menu in the test's own process, on Qt's offscreen platform.
#include "DockTestSupport.h"
#include "dock/DockMenu.h"
#include "dock/DockTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One QApplication serves the whole suite, while each test gets its own scratch folder. A test
// builds a DockMenu from a route of two paths, the session's FIFO and then the installed editor,
// triggers an action directly, and judges the result by the FIFO, the mark file or the failure
// alert.
class DockMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication takes argc by reference and goes on using argc and argv as long as it
        // lives, so all three must outlive this function.
        static int argc = 1;
        static char name[] = "dock_menu_tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while the test program is still running, not during the destruction
    // of static objects after main.
    static void TearDownTestSuite() { application_.reset(); }

    // An editor that leaves a mark when it starts.
    std::string writeEditor(const std::string& mark, mode_t mode = 0755) const
    {
        const std::string editor = folder / "trash-editor";
        // The mark stands between single quotes in the script, so its path must not contain one
        // itself.
        writeFile(editor, "#!/bin/sh\ntouch '" + mark + "'\n");
        ::chmod(editor.c_str(), mode);
        return editor;
    }

    static std::unique_ptr<QApplication> application_;
    TemporaryFolder folder;
};
std::unique_ptr<QApplication> DockMenuTest::application_;

TEST_F(DockMenuTest, OpenTrashEditorThenQuit)
{
    // Both entries are there even with an empty route; the route decides whether the editor entry
    // is enabled, not whether it exists.
    const DockMenu menu({});
    const QList<QAction*> entries = menu.actions();
    ASSERT_EQ(2, entries.size());
    EXPECT_EQ(QStringLiteral("Open Trash Editor"), entries[0]->text());
    EXPECT_EQ(QStringLiteral("Quit"), entries[1]->text());
    EXPECT_EQ(menu.openEditorAction(), entries[0]);
    EXPECT_EQ(menu.quitAction(), entries[1]);
}

TEST_F(DockMenuTest, OpenTrashEditorIsDisabledWithNeitherSessionNorInstalledEditor)
{
    const std::string mark = folder / "started";
    writeFile(folder / "not-executable", "#!/bin/sh\n");
    ::chmod((folder / "not-executable").c_str(), 0644);
    // The requests path of the first row is not created here, so a session path alone enables the
    // entry. An editor path has to name an executable file: the folder row matters because folders
    // normally carry the execute bit too.
    const struct {
        const char* what;
        DockEditorRoute route;
        bool enabled;
    } cases[] = {
        {"a session", {folder / "requests", ""}, true},
        {"an installed editor", {"", writeEditor(mark)}, true},
        {"no editor at the installed path", {"", folder / "missing"}, false},
        {"a file that is no program", {"", folder / "not-executable"}, false},
        {"a folder", {"", folder.path()}, false},
        {"nothing", {"", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DockMenu menu(c.route);
        EXPECT_EQ(c.enabled, menu.openEditorAction()->isEnabled());
    }
}

TEST_F(DockMenuTest, AsksTheSessionThroughItsFifo)
{
    const std::string fifo = folder / "requests";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The reading end must be open before the trigger, since a writer to a FIFO without a reader
    // blocks or fails. O_NONBLOCK lets this open return without a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string mark = folder / "started";
    // Both paths are usable, so the test shows that the session wins over the installed editor.
    DockMenu menu({fifo, writeEditor(mark)});
    menu.openEditorAction()->trigger();
    char line[16] = {};
    // Seven bytes are "editor" and its newline. Nothing waits here, so the request must be written
    // before trigger() returns. The zeroed buffer ends the text for the string comparison.
    EXPECT_EQ(7, ::read(reader, line, sizeof line));
    EXPECT_STREQ("editor\n", line);
    ::close(reader);
    EXPECT_EQ(nullptr, menu.failureAlert());
    // In a session the session starts the editor, never the Dock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(pathExists(mark));
}

TEST_F(DockMenuTest, RefusesASessionPathThatIsNoFifoAndSaysSo)
{
    const std::string file = folder / "requests";
    // The content is compared again at the end, which shows that the refused file was neither
    // truncated nor appended to.
    writeFile(file, "kept");
    DockMenu menu({file, ""});
    menu.openEditorAction()->trigger();
    const QMessageBox* alert = menu.failureAlert();
    ASSERT_NE(nullptr, alert);
    // The box is already visible when trigger() has returned, so showing it must not block in an
    // event loop of its own.
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(QStringLiteral("The Trash editor could not be opened."), alert->text());
    EXPECT_TRUE(alert->informativeText().contains(QString::fromStdString(file))) << alert->informativeText().toStdString();
    EXPECT_EQ("kept", readFile(file));
}

TEST_F(DockMenuTest, StartsTheInstalledEditorOutsideASession)
{
    const std::string mark = folder / "started";
    DockMenu menu({"", writeEditor(mark)});
    menu.openEditorAction()->trigger();
    // The editor runs as a separate process, so its mark may appear some time after trigger()
    // returns.
    EXPECT_TRUE(eventually([&] { return pathExists(mark); }));
    EXPECT_EQ(nullptr, menu.failureAlert());
}

TEST_F(DockMenuTest, QuitEndsTheEventLoopWithStatusZero)
{
    DockMenu menu({});
    // The timer fires only once exec() is running; a quit before that would have no loop to end.
    QTimer::singleShot(0, menu.quitAction(), &QAction::trigger);
    // A second, failing exit comes later and must not be reached.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
    // If Quit did nothing, the later timer would end the loop with 3, and the test would fail
    // instead of hanging.
    EXPECT_EQ(0, QApplication::exec());
}

// The built catalogues, found as the Dock finds them in its bundle, give the menu and
// its failure box in the user's language.
TEST_F(DockMenuTest, TheMenuSpeaksGermanAndFrenchFromTheBundlesCatalogues)
{
    struct Language {
        const char* name;
        const char* open;
        const char* quit;
    };
    for (const Language language : {Language{"de_DE", "Papierkorb-Editor öffnen", "Beenden"},
                                    Language{"fr_FR", "Ouvrir l’éditeur de corbeille", "Quitter"}}) {
        SCOPED_TRACE(language.name);
        // The installing call below is given no language, so the default locale has to be set
        // before it.
        QLocale::setDefault(QLocale(QString::fromLatin1(language.name)));
        const QString loaded = installDockTranslations(
            *QCoreApplication::instance(), dockTranslationFolders(QV_DOCK_BUNDLE "/Contents"));
        EXPECT_EQ(loaded.toStdString(), language.name);
        DockMenu menu(DockEditorRoute{"", ""});
        const QList<QAction*> entries = menu.actions();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0]->text().toStdString(), language.open);
        EXPECT_EQ(entries[1]->text().toStdString(), language.quit);
        // Without this the German translators would still be installed in the French round and in
        // later tests. findChildren returns a list of its own, so deleting a translator does not
        // disturb the loop.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            const std::unique_ptr<QTranslator> owned(translator);
            QCoreApplication::removeTranslator(owned.get());
        }
    }
    // The default locale belongs to the whole process and would otherwise stay French for the
    // tests that follow.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
