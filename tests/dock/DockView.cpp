/*
 * Runs Docks inside a sandboxed root and finds, photographs and ends them from outside. The
 * sandbox command is the direct child (child_), while the Dock's own pid (dock_) comes from a
 * search of /proc for this view's grab path. startDock sets both, and stopDock or waitForDockToEnd
 * reaps the child and clears them. grab signals dock_, so it needs startDock or adoptDock first.
 */
#include "DockView.h"

#include "dock/DockTrashPictures.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool catchesSIGUSR1(pid_t pid)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // SigCgt is a hexadecimal mask with signal n at bit n - 1. Where SIGUSR1 is 10, a mask of
        // 0x200 shifted right by 9 gives 1. stoull skips the tab after the colon.
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (SIGUSR1 - 1)) & 1;
    }
    return false;
}

}  // namespace

DockView::DockView()
{
    ::mkdir((scratch_ / "runtime").c_str(), 0700);
    const ProcessResult laidOut = run({"true"});
    // A non-fatal failure, as the ASSERT macros return from the function and cannot stand in a
    // constructor.
    if (laidOut.status != 0) ADD_FAILURE() << "sandbox failed: " << laidOut.output;
}

DockView::~DockView()
{
    // Searches afresh each round, so Docks that startDock did not start are ended too. One still
    // there after 5 seconds gets SIGTERM again. The sandbox child is reaped last.
    while (const pid_t dock = findDock()) {
        ::kill(dock, SIGTERM);
        eventually([&] { return findDock() != dock; }, std::chrono::milliseconds(5000));
    }
    if (child_) waitForChild(child_);
}

std::string DockView::resources() const
{
    return root_ / "System/Library/CoreServices/Dock.app/Contents/Resources";
}

std::vector<std::string> DockView::cacheItems() const
{
    std::vector<std::string> items;
    std::error_code error;
    // With an error code, a missing var/folders gives an empty range and so an empty list instead
    // of an exception.
    for (const auto& bucket : std::filesystem::directory_iterator(root_ / "var/folders", error))
        for (const auto& user : std::filesystem::directory_iterator(bucket.path(), error))
            for (const char* item : {"C/com.apple.dock.iconcache", "com.apple.dock.iconcache"})
                if (pathExists(user.path().string() + "/" + item)) items.push_back(user.path().string() + "/" + item);
    return items;
}

std::vector<std::string> DockView::environment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",       "QV_BUILD_DIR=" QV_BINARY_DIR,
        "QV_DOCK_GRAB=" + (scratch_ / "grab.png"), "XDG_DATA_HOME=" + data_.path(),
        "XDG_RUNTIME_DIR=" + (scratch_ / "runtime"),
    };
    // A later entry of the same name wins.
    for (const std::string& entry : extra) {
        // The name keeps its '=', so that replacing "A=" leaves "AB=" alone. Entries must have the
        // form NAME=value.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(entry);
    }
    return env;
}

ProcessResult DockView::run(const std::vector<std::string>& command) const
{
    std::vector<std::string> arguments = {kSandbox, "--share-host", root(), "--"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return runProcess(arguments, environment());
}

void DockView::startDock(const std::vector<std::string>& extraEnvironment)
{
    // The earlier child must be reaped before child_ is overwritten, or its pid would be lost.
    if (child_) waitForChild(child_);
    child_ = startProcess({kSandbox, "--share-host", root(), "--", kDockInView}, environment(extraEnvironment),
                          stderrPath());
    dock_ = 0;
    // Each try stores its result, so dock_ holds the pid once the wait succeeds and 0 if it fails.
    // An extra QV_DOCK_GRAB would hide the Dock from this search.
    ASSERT_TRUE(eventually([&] { return (dock_ = findDock()) != 0; })) << dockLog();
    ASSERT_FALSE(grab().isNull()) << dockLog();
}

int DockView::stopDock()
{
    ::kill(dock_, SIGTERM);
    // The signal went to the Dock itself; the status is that of the sandbox child around it.
    const int status = waitForChild(child_);
    child_ = 0;
    dock_ = 0;
    return status;
}

int DockView::waitForDockToEnd(std::chrono::milliseconds limit)
{
    // On a timeout child_ and dock_ stay set, so the Dock can still be stopped later or by the
    // destructor.
    if (!eventually([&] { return findDock() == 0; }, limit)) return -1;
    const int status = waitForChild(child_);
    child_ = 0;
    dock_ = 0;
    return status;
}

pid_t DockView::findDock() const
{
    const std::string marker = "QV_DOCK_GRAB=" + (scratch_ / "grab.png");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The sandbox command is started with the same environment, so the process name has to
        // tell the Dock from it.
        if (readFile("/proc/" + name + "/comm") != "Dock\n") continue;
        const std::string environ = readFile("/proc/" + name + "/environ");
        // Entries in environ end in a NUL; matching it too keeps a longer path with the same
        // beginning from passing.
        if (environ.find(marker + '\0') != std::string::npos) return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

QImage DockView::grab() const
{
    const std::string path = scratch_ / "grab.png";
    ::unlink(path.c_str());
    // Until the Dock catches SIGUSR1 the signal would end it.
    if (dock_ == 0 || !eventually([&] { return catchesSIGUSR1(dock_); })) return {};
    // The old picture was unlinked above, so a file at this path can only come from this signal.
    if (::kill(dock_, SIGUSR1) != 0 || !eventually([&] { return pathExists(path); })) return {};
    return QImage(QString::fromStdString(path), "PNG");
}

Colour colourAt(const QImage& grab, int x, int y)
{
    // A grab may have more pixels than the window has logical units: at twice the width the ratio
    // is 2, and (10, 5) reads pixel (20, 10). The horizontal ratio serves both axes.
    const qreal ratio = grab.width() / qreal(kDockWindowWidth);
    return grab.pixel(int(x * ratio), int(y * ratio));
}
