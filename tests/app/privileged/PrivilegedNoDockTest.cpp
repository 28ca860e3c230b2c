// The direct start on a machine without the Dock: it makes nothing at the root (no
// /Users, /Users/Shared or backup folder), says plainly that there is no Dock here,
// and names the menu entries to open instead; started by an ordinary user, it says so
// before it asks for any rights.
#include "RootRoadView.h"

#include "app/QVAlertTexts.h"
#include "platform/foundation/TemporaryFolder.h"
#include "support/PrivateDisplay.h"
#include "support/ReachableFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Presses Return on the alert until it is gone: a key pressed before the dialog takes
// input is lost.
void answer(const std::string& display, const std::string& window)
{
    const auto environment = environmentWith({"DISPLAY=" + display});
    eventually(
        [&] {
            (void)runCommand({"xdotool", "windowfocus", "--sync", window, "key", "Return"}, environment, 5s);
            std::this_thread::sleep_for(300ms);
            return runCommand({"xdotool", "search", "--onlyvisible", "--name", "."}, environment, 5s).status != 0;
        },
        20s);
}

TEST(PrivilegedNoDockTest, TheDirectStartMakesNothingAndNamesTheMenuEntries)
{
    if (::access("/usr/bin/bwrap", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "needs bubblewrap and xdotool";
    TemporaryFolder work{"/tmp"};
    PrivateDisplay display{work.path()};
    ASSERT_FALSE(display.display().empty());
    if (!rootRoadViewsWork(work.path())) GTEST_SKIP() << "bubblewrap cannot make a view here";

    const RootRoadRun run = runEditorInView(QV_TRASH_EDITOR, display.display(), work.path(), {},
                                            [&](const std::string& window) { answer(display.display(), window); });

    std::string left;
    for (const std::string& line : run.left) left += line + "\n";
    // An alert's window carries the application's name; its message is also on standard error.
    EXPECT_EQ(run.window, "Trash Editor") << left << run.output;
    EXPECT_EQ(run.exitStatus, 1) << "it ends once told, by itself\n" << run.output;
    EXPECT_EQ(left.find("made /"), std::string::npos) << left;
    EXPECT_NE(run.output.find(QVAlertTexts::kNoDockMessage), std::string::npos) << run.output;
    for (const char* entry : {"\"Trash Editor\"", "\"Trash Editor (Dock stand-in)\""})
        EXPECT_NE(std::string(QVAlertTexts::kNoDockMessage).find(entry), std::string::npos) << entry;
}

// Asking first would be a password for nothing. Without polkit's answer (there is no
// agent here) the start would show "Cannot run without admin privileges" instead.
TEST(PrivilegedNoDockTest, AnOrdinaryUsersStartSaysSoBeforeAskingForRights)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to start the editor as another user";
    if (::access("/usr/bin/bwrap", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "needs bubblewrap and xdotool";
    // The user must reach the editor, which the checkout's folder may not let it.
    ReachableFolder work;
    const std::string built = std::filesystem::path(QV_TRASH_EDITOR).parent_path().string();
    const std::string editor = work.copy(QV_TRASH_EDITOR, "bin/trash-editor");
    ASSERT_FALSE(editor.empty());
    ASSERT_FALSE(work.copy(built + "/Resources", "bin/Resources").empty());
    PrivateDisplay display{work.path()};
    ASSERT_FALSE(display.display().empty());
    if (!rootRoadViewsWork(work.path())) GTEST_SKIP() << "bubblewrap cannot make a view here";

    const RootRoadRun run = runEditorInView(
        editor, display.display(), work.path(), {"HOME=/nonexistent"},
        [&](const std::string& window) { answer(display.display(), window); },
        {"/usr/bin/setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"});

    EXPECT_EQ(run.window, "Trash Editor") << run.output;
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find(QVAlertTexts::kNoDockMessage), std::string::npos) << run.output;
}

}  // namespace
