#pragma once
// The controller and its window inside the view, with the fixed folders put back to a
// known state before each test.

#include "app/QVAppDelegate.h"
#include "app/QVMainWindow.h"
#include "platform/ui/AlertAnswerer.h"
#include "platform/ui/NSImageView.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

inline const std::string kBackup = "/Users/Shared/.dock_trash_backup";
inline const std::string kDock = "/System/Library/CoreServices/Dock.app/Contents/Resources";
// A cache item of another user, which no Dock we start writes again.
inline const std::string kOtherUsersCache = "/var/folders/zz/someone/com.apple.dock.iconcache";

inline const std::set<std::string> kFourNames = {"trashfull@2x.png", "trashempty@2x.png", "trashfull.png",
                                                 "trashempty.png"};
inline const std::set<std::string> kReflectionNames = {"trashfullreflection@2x.png", "trashemptyreflection@2x.png",
                                                       "trashfullreflection.png", "trashemptyreflection.png"};
std::set<std::string> eightNames();

// The premultiplied pixels of every picture file in a folder, by name.
using FolderPixels = std::map<std::string, std::vector<std::uint8_t>>;
FolderPixels pixelsInFolder(const std::string& folder);
// Only the 256 × 256 pictures: a set read from a folder keeps those and derives its
// 128 × 128 ones afresh.
FolderPixels doubleResolution(FolderPixels pixels);
// Compares two folders' pictures; a failure names the first differing picture and
// pixel with both values.
::testing::AssertionResult samePictures(const FolderPixels& actual, const FolderPixels& expected);
// Every file's bytes, by name.
std::map<std::string, std::string> bytesInFolder(const std::string& folder);

// The ids of the running processes named "Dock".
std::set<int> dockProcesses();
// Waits (bounded) until a Dock runs; true when one does.
bool waitForADock();

// The editor's own log lines ("Trash Editor: ...") written to standard error while
// it lives; whatever else goes there (Qt's warnings) is passed over.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    ~StandardErrorCapture();
    std::string text() const;

private:
    int saved_ = -1;
    std::string path_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the window as the application loop would and runs the launch.
    void launch();
    // Presses the button with this object name.
    void press(const char* button);

    NSImageView* well(const char* name) const;
    QVAppDelegate* delegate() const { return delegate_; }
    QWidget* window() const { return interface_.window.get(); }

    NSMainInterface interface_;
    QVAppDelegate* delegate_ = nullptr;
};
