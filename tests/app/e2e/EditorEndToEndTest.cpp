// The real editor and the Dock stand-in on a virtual display, used as a person would
// use them without a mouse: every action is a key press into the focused window.
#include "support/ChildProcess.h"
#include "DockWatch.h"
#include "XSession.h"

#include "platform/appkit/NSImage.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kDockBundle = "/System/Library/CoreServices/Dock.app";
const std::string kDock = kDockBundle + "/Contents/Resources";
const std::string kBackup = "/Users/Shared/.dock_trash_backup";
const std::string kEditor = QV_BINARY_DIR "/bin/trash-editor";
const std::string kDefaults = QV_BINARY_DIR "/bin/Resources";
const std::string kArtifacts = QV_E2E_ARTIFACTS;
const std::string kScreenshots = QV_SCREENSHOTS;
// Cache items of other users, which no Dock of this test writes again.
const std::vector<std::string> kOtherUsersCaches = {"/var/folders/zz/someone/com.apple.dock.iconcache",
                                                    "/var/folders/zz/someone/C/com.apple.dock.iconcache"};

const std::set<std::string> kFourNames = {"trashfull@2x.png", "trashempty@2x.png", "trashfull.png",
                                          "trashempty.png"};
const std::set<std::string> kEightNames = {"trashfull@2x.png",           "trashempty@2x.png",
                                           "trashfull.png",              "trashempty.png",
                                           "trashfullreflection@2x.png", "trashemptyreflection@2x.png",
                                           "trashfullreflection.png",    "trashemptyreflection.png"};

// The premultiplied pixels of every picture of a folder, by name.
using FolderPixels = std::map<std::string, std::vector<std::uint8_t>>;

FolderPixels pixelsIn(const std::string& folder)
{
    FolderPixels pixels;
    for (const std::string& name : namesIn(folder))
        pixels[name] = pixelsOf(NSImage::initWithContentsOfFile(folder + "/" + name).get());
    return pixels;
}

FolderPixels doubleResolution(FolderPixels pixels)
{
    std::erase_if(pixels, [](const auto& entry) { return entry.first.find("@2x") == std::string::npos; });
    return pixels;
}

// Names the pictures that differ, so that a failure says which.
::testing::AssertionResult samePictures(const FolderPixels& actual, const FolderPixels& expected)
{
    std::string differ;
    for (const auto& [name, pixels] : expected)
        if (!actual.contains(name) || actual.at(name) != pixels || pixels.empty()) differ += " " + name;
    for (const auto& entry : actual)
        if (!expected.contains(entry.first)) differ += " " + entry.first + "(extra)";
    if (differ.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pictures differ:" << differ;
}

// A hash of every file's bytes, by name: short enough to print when files differ.
std::map<std::string, std::size_t> bytesIn(const std::string& folder)
{
    std::map<std::string, std::size_t> hashes;
    for (const std::string& name : namesIn(folder))
        hashes[name] = std::hash<std::string>{}(readText(folder + "/" + name));
    return hashes;
}

QImage pictureFile(const std::string& path)
{
    return QImage(QString::fromStdString(path), "PNG");
}

bool haveCommand(const std::string& name)
{
    return runCommand({"sh", "-c", "command -v " + name}, environmentWith({}), 5s).status == 0;
}

class EditorEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("QV_E2E_TESTS_IN_VIEW"));
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (!haveCommand(tool)) GTEST_SKIP() << tool << " is not installed";
        // A folder per test, so that one test's logs and pictures do not wipe another's.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        artifacts_ = kArtifacts + "/" + name;
        std::error_code ignored;
        fs::remove_all(artifacts_, ignored);
        fs::create_directories(artifacts_);
        x_ = std::make_unique<XSession>(artifacts_ + "/xvfb.log", screen());
        if (!x_->isRunning()) GTEST_SKIP() << "Xvfb could not start a display (see " << artifacts_ << "/xvfb.log)";
        // The Dock's pictures as built and no backup, whatever an earlier test of this
        // view left.
        fs::remove_all(kBackup, ignored);
        fs::remove_all(kDock, ignored);
        fs::copy(QV_BINARY_DIR "/Dock.app/Contents/Resources", kDock, fs::copy_options::recursive);
        fs::create_directories(scratch_ / "runtime");
        fs::permissions(scratch_ / "runtime", fs::perms::owner_all);
        for (const std::string& cache : kOtherUsersCaches) {
            fs::create_directories(fs::path(cache).parent_path());
            writeText(cache, "cache");
        }
    }

    void TearDown() override
    {
        if (editor_.pid()) {
            EXPECT_TRUE(editor_.isRunning()) << "the editor ended early:\n" << readText(artifacts_ + "/editor.log");
            editor_.stop();
        }
        for (pid_t dock : dockProcesses()) ::kill(dock, SIGTERM);
        eventually([] { return dockProcesses().empty(); }, 5s);
    }

    // The virtual screen, WIDTHxHEIGHTxDEPTH.
    virtual std::string screen() const { return "1280x800x24"; }

    // What the editor and the Docks run with; the Docks that the editor starts inherit
    // it. The settings (the open dialog's last folder) are the test's own.
    std::vector<std::string> environment() const
    {
        return environmentWith({"DISPLAY=" + x_->display(), "QT_QPA_PLATFORM=xcb", "QV_DOCK_GRAB=" + grabPath(),
                                "XDG_DATA_HOME=" + (scratch_ / "data"), "XDG_RUNTIME_DIR=" + (scratch_ / "runtime"),
                                "XDG_CONFIG_HOME=" + (scratch_ / "config"), "QT_ACCESSIBILITY=0", "NO_AT_BRIDGE=1"});
    }
    std::string grabPath() const { return scratch_ / "grab.png"; }

    // The one Dock once it runs, started with the Dock's own command.
    pid_t startDock()
    {
        const CommandResult opened = runCommand({"open", kDockBundle}, environment(), 10s);
        EXPECT_EQ(opened.status, 0) << opened.output;
        std::set<pid_t> docks;
        eventually([&] { return (docks = dockProcesses()).size() == 1; }, 15s);
        return docks.size() == 1 ? *docks.begin() : 0;
    }

    // The one Dock once the editor has replaced `old` by it, or 0.
    pid_t restartedDock(pid_t old) const
    {
        std::set<pid_t> docks;
        eventually([&] { return (docks = dockProcesses()).size() == 1 && !docks.contains(old); }, 20s);
        return docks.size() == 1 && !docks.contains(old) ? *docks.begin() : 0;
    }

    // The Dock's drawing, kept as an artefact.
    QImage grab(pid_t dock, const std::string& name) const
    {
        QImage drawn = grabDock(dock, grabPath());
        drawn.save(QString::fromStdString(artifacts_ + "/dock-" + name + ".png"), "PNG");
        return drawn;
    }

    void photograph(const std::string& name) const
    {
        EXPECT_TRUE(x_->photograph(artifacts_ + "/screen-" + name + ".png")) << name;
    }

    // Alt+B, then `answer` typed into the question once it has the focus.
    void answerBackupQuestion(const std::vector<std::string>& answer, const std::string& name)
    {
        ASSERT_TRUE(x_->pressKeys({"alt+b"}));
        // An alert's window carries the application's name, as the main window does.
        const std::string question = x_->waitForWindowBesides("Trash Editor", editor_window_);
        ASSERT_FALSE(question.empty()) << "no question after Alt+B";
        ASSERT_TRUE(x_->waitForFocus(question)) << "focus is on " << x_->focusedWindow();
        photograph(name);
        ASSERT_TRUE(x_->pressKeys(answer));
        ASSERT_TRUE(x_->waitUntilHidden(question));
        // Handing the focus back to the main window is a window manager's work, and
        // the virtual display has none.
        if (!x_->waitForFocus(editor_window_, 1s)) {
            ASSERT_TRUE(x_->giveFocus(editor_window_));
        }
    }

    void launchTheDockAndTheEditor()
    {
        ASSERT_EQ(namesIn(kDock), kEightNames);
        original_ = pixelsIn(kDock);
        dock_ = startDock();
        ASSERT_NE(dock_, 0);
        // A Dock under the sanitizers on a loaded machine can take a while to show. On
        // a machine running many X servers at once, a Dock has been seen to end at its
        // start because its toolkit could not connect to the display (its output goes
        // nowhere, as "open" leaves it); that is the machine's, not what this test
        // checks, so such a Dock is started once more.
        if (x_->waitForWindow("Dock", 40s).empty() && processState(dock_).ends_with(" is gone")) {
            std::cerr << "the first Dock ended without a window; starting it once more\n";
            dock_ = startDock();
            ASSERT_NE(dock_, 0);
        }
        ASSERT_FALSE(x_->waitForWindow("Dock", 40s).empty()) << "no Dock window; " << processState(dock_);
        originalShown_ = grab(dock_, "1-original");

        std::vector<std::string> editorEnvironment = environment();
        editorEnvironment.insert(editorEnvironment.end(), editorOnly_.begin(), editorOnly_.end());
        editor_ = ChildProcess({kEditor}, editorEnvironment, artifacts_ + "/editor.log");
        editor_window_ = x_->waitForWindow("Trash Editor");
        ASSERT_FALSE(editor_window_.empty()) << readText(artifacts_ + "/editor.log");
        ASSERT_TRUE(x_->waitForFocus(editor_window_))
            << "the editor did not take the focus; it is on " << x_->focusedWindow();
        ASSERT_TRUE(eventually([] { return namesIn(kBackup) == kEightNames; }, 10s)) << "the first launch's backup";
        backupBytes_ = bytesIn(kBackup);
        photograph("1-launched");
    }

    // Waits for the Dock that the editor starts in place of the running one.
    void expectRestartedDock()
    {
        const pid_t restarted = restartedDock(dock_);
        ASSERT_NE(restarted, 0) << "the Dock was not restarted";
        dock_ = restarted;
        if (windowManager_) expectFocusKeptThroughTheRestart();
    }

    // Under a window manager, which focuses a new window that may take the focus: the
    // new Dock's window, once it is shown and managed, leaves the focus on the editor.
    void expectFocusKeptThroughTheRestart()
    {
        std::string window;
        ASSERT_TRUE(eventually([&] { return !(window = dockWindow(dock_)).empty() && isManaged(window); }, 40s))
            << "no window of the restarted Dock that the window manager took on; " << processState(dock_);
        // A change of focus comes as the window is taken on, if it comes.
        EXPECT_FALSE(eventually([&] { return x_->focusedWindow() != editor_window_; }, 1s))
            << "the restarted Dock took the focus: it is on " << x_->focusedWindow();
    }

    // The visible window of Dock `pid` (xdotool's decimal id), or "".
    std::string dockWindow(pid_t pid) const
    {
        const CommandResult found = runCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                                               environmentWith({"DISPLAY=" + x_->display()}), 5s, false);
        return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
    }

    // True when `window` is on the window manager's _NET_CLIENT_LIST.
    bool isManaged(const std::string& window) const
    {
        const CommandResult list = runCommand({"xprop", "-root", "_NET_CLIENT_LIST"},
                                              environmentWith({"DISPLAY=" + x_->display()}), 5s, false);
        std::istringstream words(list.output);
        for (std::string word; words >> word;)
            if (word.rfind("0x", 0) == 0 && std::to_string(std::stoul(word, nullptr, 16)) == window) return true;
        return false;
    }

    // Four files from the defaults, the caches gone, a new Dock that shows the new empty
    // Trash and no reflection.
    void setTheDefaultPictures()
    {
        ASSERT_TRUE(x_->pressKeys({"alt+d", "alt+s"}));
        ASSERT_NO_FATAL_FAILURE(expectRestartedDock());
        EXPECT_EQ(namesIn(kDock), kFourNames);
        FolderPixels defaults;
        for (const char* name : {"trashfull@2x.png", "trashempty@2x.png"})
            defaults[name] = pixelsOf(NSImage::initWithContentsOfFile(kDefaults + "/" + name).get());
        EXPECT_TRUE(samePictures(doubleResolution(pixelsIn(kDock)), defaults));
        for (const std::string& cache : kOtherUsersCaches) EXPECT_FALSE(fs::exists(cache)) << cache;
        const QImage shown = grab(dock_, "2-new");
        const QImage newEmpty = pictureFile(kDock + "/trashempty.png");
        EXPECT_LE(iconDifference(shown, newEmpty), 2);
        EXPECT_GT(iconDifference(originalShown_, newEmpty), 32) << "the old and new Trash must look different";
        EXPECT_EQ(reflectionDifference(shown, QImage()), 0) << "a reflection is drawn";
        photograph("2-new-trash");
    }

    // The question answered with Return, which presses "Cancel", the default button.
    void declineABackup()
    {
        ASSERT_NO_FATAL_FAILURE(answerBackupQuestion({"Return"}, "3-backup-question"));
        EXPECT_EQ(bytesIn(kBackup), backupBytes_);
    }

    // The backup was made at the first launch from the set read out of the Dock's
    // folder, and a set read from a folder keeps its 256 × 256 pictures but derives its
    // 128 × 128 ones from them afresh. So after the restore the Dock's folder equals the
    // backup folder in all eight pictures, and the original folder in the four
    // 256 × 256 ones only.
    void restoreTheBackup()
    {
        ASSERT_TRUE(x_->pressKeys({"alt+r"}));
        ASSERT_NO_FATAL_FAILURE(expectRestartedDock());
        ASSERT_TRUE(eventually([] { return namesIn(kDock) == kEightNames; }, 10s));
        EXPECT_TRUE(samePictures(pixelsIn(kDock), pixelsIn(kBackup)));
        EXPECT_TRUE(samePictures(doubleResolution(pixelsIn(kDock)), doubleResolution(original_)));
        // The editor handles one key after the other, so the earlier Return is done by now.
        EXPECT_EQ(bytesIn(kBackup), backupBytes_) << "declining changed the backup";
        const QImage shown = grab(dock_, "3-restored");
        EXPECT_LE(iconDifference(shown, pictureFile(kDock + "/trashempty.png")), 2);
        EXPECT_LE(reflectionDifference(shown, pictureFile(kDock + "/trashemptyreflection.png")), 2);
        photograph("4-restored");
    }

    // The defaults once more, then the question answered with "Continue": the alert's
    // buttons carry no mnemonics, so Tab moves from the default button to it. The
    // backup becomes the Dock's four files.
    void confirmABackup()
    {
        ASSERT_TRUE(x_->pressKeys({"alt+s"}));
        ASSERT_NO_FATAL_FAILURE(expectRestartedDock());
        ASSERT_NO_FATAL_FAILURE(answerBackupQuestion({"Tab", "Return"}, "5-backup-question"));
        EXPECT_TRUE(eventually([] { return namesIn(kBackup) == kFourNames; }, 10s)) << "the backup was not rewritten";
        EXPECT_TRUE(samePictures(pixelsIn(kBackup), pixelsIn(kDock)));
        EXPECT_EQ(dockProcesses(), std::set<pid_t>{dock_}) << "a backup restarts no Dock";
        photograph("6-new-backup");
    }

    TemporaryFolder scratch_;
    bool windowManager_ = false;  // openbox runs on the display
    std::string artifacts_;  // this test's logs and pictures
    std::vector<std::string> editorOnly_;  // added to the editor's environment alone
    std::unique_ptr<XSession> x_;
    ChildProcess editor_;
    std::string editor_window_;
    pid_t dock_ = 0;  // the running Dock
    FolderPixels original_;  // the Dock's folder before the editor first ran
    QImage originalShown_;
    std::map<std::string, std::size_t> backupBytes_;  // the backup of the first launch
};

// Under a window manager, as on a desktop: each restarted Dock leaves the focus on the
// editor, so that the next key (Alt+B, Alt+R, Alt+S) reaches it. Without openbox the
// rest is still checked.
TEST_F(EditorEndToEndTest, DefaultPicturesSetRestoreAndBackupFromTheKeyboard)
{
    if (haveCommand("openbox")) {
        ASSERT_TRUE(x_->startWindowManager(scratch_ / "openbox", artifacts_ + "/openbox.log"))
            << "openbox did not start";
        windowManager_ = true;
    } else {
        std::cerr << "openbox is not installed: the focus through the restarts is not checked\n";
    }
    ASSERT_NO_FATAL_FAILURE(launchTheDockAndTheEditor());
    ASSERT_NO_FATAL_FAILURE(setTheDefaultPictures());
    ASSERT_NO_FATAL_FAILURE(declineABackup());
    ASSERT_NO_FATAL_FAILURE(restoreTheBackup());
    ASSERT_NO_FATAL_FAILURE(confirmABackup());
}

// An opaque 256 × 256 picture, so that its pixels come through the Dock's PNG files
// exactly; `seed` tells two of them apart.
std::string writeOpaquePicture(const std::string& path, int seed)
{
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) picture.setPixel(x, y, qRgb((x * seed) % 256, (y + 40 * seed) % 256, (x ^ y) % 256));
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

// Both pictures loaded through the open dialog and set, with nothing but keys, at the
// scale factor of the parameter; a picture of the window is kept for each.
class KeyboardOpenTest : public EditorEndToEndTest, public ::testing::WithParamInterface<int> {
protected:
    std::string screen() const override { return GetParam() == 1 ? "1280x800x24" : "2560x1600x24"; }

    // Keys that open a dialog titled `title`; then the path typed and Return.
    void openThroughTheDialog(const std::vector<std::string>& keys, const std::string& title, const std::string& path)
    {
        ASSERT_TRUE(x_->pressKeys(keys));
        const std::string dialog = x_->waitForWindow(title);
        ASSERT_FALSE(dialog.empty()) << "no dialog \"" << title << "\"; focus is on " << x_->focusedWindow();
        ASSERT_TRUE(x_->waitForFocus(dialog)) << "focus is on " << x_->focusedWindow();
        ASSERT_TRUE(x_->typeText(path));
        ASSERT_TRUE(x_->pressKeys({"Return"}));
        ASSERT_TRUE(x_->waitUntilGone(title)) << "the dialog stayed open";
        ASSERT_TRUE(x_->waitForFocus(editor_window_)) << "the editor did not take the focus back";
    }

    void photographEditor(const std::string& step) const
    {
        fs::create_directories(kScreenshots);
        const std::string name = "e2e-scale-" + std::to_string(GetParam()) + "-" + step + ".png";
        EXPECT_TRUE(x_->photographWindow(editor_window_, kScreenshots + "/" + name)) << name;
    }
};

TEST_P(KeyboardOpenTest, LoadsBothPicturesThroughTheDialogAndSetsThem)
{
    editorOnly_ = {"QT_SCALE_FACTOR=" + std::to_string(GetParam())};
    fs::create_directories(scratch_ / "pictures");
    const std::string full = writeOpaquePicture(scratch_ / "pictures/full.png", 3);
    const std::string empty = writeOpaquePicture(scratch_ / "pictures/empty.png", 5);
    ASSERT_NO_FATAL_FAILURE(launchTheDockAndTheEditor());
    photographEditor("1-launched");

    // The focus starts on the full Trash well, where Return asks for its picture; the
    // empty one comes through the File menu.
    ASSERT_NO_FATAL_FAILURE(openThroughTheDialog({"Return"}, "Open Full Trash", full));
    ASSERT_NO_FATAL_FAILURE(openThroughTheDialog({"alt+f", "e"}, "Open Empty Trash", empty));
    photographEditor("2-both-opened");

    ASSERT_TRUE(x_->pressKeys({"alt+s"}));
    ASSERT_NO_FATAL_FAILURE(expectRestartedDock());
    ASSERT_TRUE(eventually([] { return namesIn(kDock) == kFourNames; }, 10s));
    const FolderPixels dock = pixelsIn(kDock);
    EXPECT_EQ(dock.at("trashfull@2x.png"), pixelsOf(NSImage::initWithContentsOfFile(full).get()));
    EXPECT_EQ(dock.at("trashempty@2x.png"), pixelsOf(NSImage::initWithContentsOfFile(empty).get()));
    EXPECT_NE(dock.at("trashfull@2x.png"), dock.at("trashempty@2x.png"));
    photographEditor("3-set");
}
INSTANTIATE_TEST_SUITE_P(ScaleFactors, KeyboardOpenTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
