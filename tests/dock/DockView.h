#pragma once
// A private filesystem view made by scripts/sandbox around a scratch ROOT, with Docks
// started inside it and photographed through their window-grab test hook. The view
// shares the host's folders (--share-host): the Dock writes its grabs into the test's
// scratch folder.

#include "DockTestSupport.h"
#include "dock/DockLayout.h"

#include <QImage>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

inline const std::string kSandbox = QV_SOURCE_DIR "/scripts/sandbox";
inline const std::string kDockInView = "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock";

class DockView {
public:
    DockView();
    ~DockView();  // ends every Dock of this view

    std::string root() const { return root_.path(); }
    std::string resources() const;
    std::string trashFiles() const { return data_ / "Trash/files"; }
    // The cache items below ROOT/var/folders, whichever user folder holds them.
    std::vector<std::string> cacheItems() const;

    // The environment that the view's commands and Docks get.
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;
    // Runs `command` inside the view.
    ProcessResult run(const std::vector<std::string>& command) const;
    // Starts the Dock inside the view as a child (bwrap runs it) and waits until its
    // window can be photographed; its standard error goes to stderrPath().
    void startDock(const std::vector<std::string>& extraEnvironment = {});
    std::string stderrPath() const { return scratch_ / "dock.stderr"; }
    std::string dockLog() const { return readFile(stderrPath()); }
    // SIGTERM to the Dock; the exit status of the child that ran it.
    int stopDock();
    // Waits for the Dock to end of its own; the exit status of the child that ran it,
    // or -1 when it still runs after `limit`.
    int waitForDockToEnd(std::chrono::milliseconds limit = std::chrono::milliseconds(15000));

    // The pid of a running Dock of this view (known by its grab path), or 0.
    pid_t findDock() const;
    void adoptDock(pid_t dock) { dock_ = dock; }
    pid_t dock() const { return dock_; }
    // The Dock's window as it draws itself, or a null image if it does not answer.
    QImage grab() const;

private:
    TemporaryFolder root_;
    TemporaryFolder data_;
    TemporaryFolder scratch_;
    pid_t child_ = 0;
    pid_t dock_ = 0;
};

// The colour at logical position (x, y) of a grab, as 0xAARRGGBB.
Colour colourAt(const QImage& grab, int x, int y);
inline Colour iconColour(const QImage& grab)
{
    return colourAt(grab, kDockIconRect.x + kDockIconRect.width / 2, kDockIconRect.y + kDockIconRect.height / 2);
}
inline Colour reflectionColour(const QImage& grab)
{
    return colourAt(grab, kDockIconRect.x + kDockIconRect.width / 2, kDockFloorRect.y + kDockFloorRect.height / 2);
}
