/*
 * Supplies the app tests with folder contents to compare, control over Dock processes, capture of
 * standard error, and the fixture they run in. SetUp ends running Docks and rebuilds the Dock's
 * folder from the built Dock.app, launch loads the main window and tells the delegate that
 * launching is done, press and well reach the window's controls by object name, and TearDown drops
 * the window and ends Docks again. Files and processes outlast a test, so SetUp clears both before
 * it builds anything.
 */
#include "app/AppTestSupport.h"

#include "platform/appkit/NSImage.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/ui/UITestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::set<std::string> eightNames()
{
    std::set<std::string> names = kFourNames;
    names.insert(kReflectionNames.begin(), kReflectionNames.end());
    return names;
}

FolderPixels pixelsInFolder(const std::string& folder)
{
    FolderPixels result;
    for (const std::string& name : namesIn(folder))
        result[name] = pixelsOf(NSImage::initWithContentsOfFile(folder + "/" + name).get());
    return result;
}

FolderPixels doubleResolution(FolderPixels pixels)
{
    std::erase_if(pixels, [](const auto& entry) { return entry.first.find("@2x") == std::string::npos; });
    return pixels;
}

::testing::AssertionResult samePictures(const FolderPixels& actual, const FolderPixels& expected)
{
    for (const auto& [name, pixels] : expected) {
        auto found = actual.find(name);
        if (found == actual.end()) return ::testing::AssertionFailure() << name << " is missing";
        const std::vector<std::uint8_t>& other = found->second;
        // Sizes must agree first, since the comparison below reads four bytes at a time from the
        // other picture without checking its end.
        if (other.size() != pixels.size())
            return ::testing::AssertionFailure() << name << ": " << other.size() / 4 << " pixels, expected "
                                                 << pixels.size() / 4;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            if (!std::equal(pixels.begin() + i, pixels.begin() + i + 4, other.begin() + i))
                return ::testing::AssertionFailure()
                       << name << ": pixel " << i / 4 << " is ARGB " << int(other[i]) << "," << int(other[i + 1]) << ","
                       << int(other[i + 2]) << "," << int(other[i + 3]) << ", expected " << int(pixels[i]) << ","
                       << int(pixels[i + 1]) << "," << int(pixels[i + 2]) << "," << int(pixels[i + 3]);
    }
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "more pictures than expected";
    return ::testing::AssertionSuccess();
}

std::map<std::string, std::string> bytesInFolder(const std::string& folder)
{
    std::map<std::string, std::string> result;
    for (const std::string& name : namesIn(folder)) result[name] = readText(folder + "/" + name);
    return result;
}

std::set<int> dockProcesses()
{
    std::set<int> ids;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string comm = readText(entry.path().string() + "/comm");
        if (comm == "Dock\n") ids.insert(std::stoi(name));
    }
    return ids;
}

// Polls 200 times with 25 ms between, so it gives up after about five seconds.
bool waitForADock()
{
    // open returns before the Dock has replaced its own process image.
    for (int i = 0; i < 200; ++i) {
        if (!dockProcesses().empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

StandardErrorCapture::StandardErrorCapture()
{
    path_ = (fs::temp_directory_path() / "qv-stderr-XXXXXX").string();
    const int file = ::mkstemp(path_.data());
    if (file < 0) return;
    std::fflush(stderr);
    // Descriptor 2 itself is redirected, so messages from child processes that inherit it are
    // caught too. The copy in saved_ lets the destructor put the old target back.
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

StandardErrorCapture::~StandardErrorCapture()
{
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    std::error_code ignored;
    fs::remove(path_, ignored);
}

std::string StandardErrorCapture::text() const
{
    std::fflush(stderr);
    std::istringstream all(readText(path_));
    // Lines from other sources, such as Qt warnings, are dropped, and each kept line ends in a
    // newline.
    std::string ours, line;
    while (std::getline(all, line))
        if (line.starts_with("Trash Editor: ")) ours += line + "\n";
    return ours;
}

namespace {

void endEveryDock()
{
    // A killed process stays listed until it is gone, so the list is read again each round, for
    // about two seconds of waiting at most.
    for (int i = 0; i < 200 && !dockProcesses().empty(); ++i) {
        for (int id : dockProcesses()) ::kill(id, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void clearFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace

void AppTest::SetUp()
{
    // Checked first because the steps below delete and replace folders at fixed paths; a failed
    // assertion returns before they run.
    ASSERT_TRUE(std::getenv("QV_APP_TESTS_IN_VIEW"));
    endEveryDock();
    std::error_code ignored;
    fs::remove_all(kBackup, ignored);
    fs::remove_all(kDock, ignored);
    // Without an overwrite option the copy fails on a file that already exists, hence the removal
    // before it.
    fs::copy(QV_BINARY_DIR "/Dock.app/Contents/Resources", kDock, fs::copy_options::recursive);
    ASSERT_EQ(namesIn(kDock), eightNames());
    clearFolder("/var/folders");
    fs::create_directories(fs::path(kOtherUsersCache).parent_path());
    writeText(kOtherUsersCache, "cache");
}

void AppTest::TearDown()
{
    // The delegate pointer is borrowed from the interface, so it is cleared together with it.
    interface_ = {};
    delegate_ = nullptr;
    endEveryDock();
}

void AppTest::launch()
{
    interface_ = QVLoadMainWindow();
    delegate_ = dynamic_cast<QVAppDelegate*>(interface_.delegate.get());
    ASSERT_TRUE(delegate_);
    interface_.window->show();
    delegate_->applicationDidFinishLaunching(NSNotification{});
}

void AppTest::press(const char* button)
{
    auto* found = window()->findChild<QPushButton*>(button);
    ASSERT_TRUE(found) << button;
    // click() runs directly connected slots before it returns, and does nothing on a disabled
    // button.
    found->click();
}

NSImageView* AppTest::well(const char* name) const
{
    // Null when the window has no image view of that name; otherwise the window keeps ownership.
    return window()->findChild<NSImageView*>(name);
}
