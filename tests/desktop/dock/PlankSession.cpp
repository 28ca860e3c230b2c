/*
 * Runs a real Plank inside a throwaway desktop session that belongs to one test. The constructor
 * makes the folders and changes this process's environment; startDisplay and startBus add their
 * address to it, and startPlank comes last because Plank needs both. ownerName and ownerPid ask
 * the bus through gdbus, and waitForOwner and the destructor build on them. The destructor ends
 * the Planks while the bus can still be asked, then the bus, then the display.
 */
#include "desktop/dock/PlankSession.h"

#include "support/PrivateDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Reads `fd` until it has `lines` line breaks, its end, or `limit`.
std::string readLines(int fd, int lines, std::chrono::milliseconds limit)
{
    std::string text;
    // One deadline covers the whole read: each pass gives poll only the time that is left, so
    // output arriving in small pieces cannot stretch the wait.
    const auto end = Clock::now() + limit;
    while (std::count(text.begin(), text.end(), '\n') < lines) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        // The check for left <= 0 has to come first, since poll takes a negative timeout as no
        // limit at all. On a timeout or error the text read so far is still returned.
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Gives the line at a zero-based index without its break, or an empty string when there are too
// few lines. In "a\n42\n" index 1 starts at 2 and stops at the break at 4, which gives "42".
std::string line(const std::string& text, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    // A last line without a break works too: npos - start is still longer than the rest, and
    // substr stops at the end.
    return text.substr(start, text.find('\n', start) - start);
}

std::optional<std::string> busCall(const std::string& method, const std::string& argument)
{
    return outputOf({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                     "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus." + method, argument});
}

}  // namespace

// A command that succeeds but prints nothing gives an empty string, which is not the same as
// nullopt.
std::optional<std::string> outputOf(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    CommandResult result = runCommand(arguments, environmentWith({}), limit, false);
    if (result.status != 0) return std::nullopt;
    return std::move(result.output);
}

PlankSession::PlankSession()
{
    namespace fs = std::filesystem;
    for (const char* sub : {"home/.config", "home/.local/share", "home/.cache", "runtime"})
        fs::create_directories(folder_ / sub);
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    environment_.set("HOME", (folder_ / "home").c_str());
    environment_.set("XDG_CONFIG_HOME", (folder_ / "home/.config").c_str());
    environment_.set("XDG_DATA_HOME", (folder_ / "home/.local/share").c_str());
    environment_.set("XDG_CACHE_HOME", (folder_ / "home/.cache").c_str());
    environment_.set("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str());
    // The keyfile backend reads settings from a text file below XDG_CONFIG_HOME, which is what
    // lets writeDockWithTrash prepare them without a settings service.
    environment_.set("GSETTINGS_BACKEND", "keyfile");
    // These three are unset so that nothing started early reaches the real desktop; startDisplay
    // and startBus fill in the private DISPLAY and bus address.
    environment_.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    environment_.set("DISPLAY", nullptr);
    environment_.set("WAYLAND_DISPLAY", nullptr);
    // Neither an accessibility bus nor gvfs's daemons started for Plank on our bus.
    environment_.set("NO_AT_BRIDGE", "1");
    environment_.set("GIO_USE_VFS", "local");
}

PlankSession::~PlankSession()
{
    // The restarted Plank is nobody's child of ours: the bus tells which one it is.
    for (int round = 0; round < 3; ++round) {
        const pid_t owner = ownerPid();
        if (owner <= 0 || owner == plank_.pid()) break;
        // Once this one is gone another Plank may take the name, hence the further rounds. The
        // child in plank_ is left to stop() below.
        endProcess(owner);
    }
    plank_.stop();
    endProcess(busPid_);
    xvfb_.stop();
}

bool PlankSession::startDisplay()
{
    display_ = startXvfb(xvfb_, "1280x800x24", environmentWith({}), folder_ / "xvfb.log");
    if (display_.empty()) return false;
    environment_.set("DISPLAY", display_.c_str());
    return true;
}

bool PlankSession::startBus()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // It closes every other descriptor before it prints, so it prints to its output.
    ChildProcess starter({"dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"},
                         environmentWith({}), folder_ / "dbus.log", -1, ends[1]);
    ::close(ends[1]);
    // Our own write end is closed by now, so a dbus-daemon that dies early ends the read at once
    // instead of after 15 seconds.
    const std::string printed = readLines(ends[0], 2, 15s);
    ::close(ends[0]);
    // With --fork the started process exits and the bus lives on under another pid, the one
    // printed on the second line.
    starter.waitForExit(15s);
    busAddress_ = line(printed, 0);
    busPid_ = static_cast<pid_t>(std::atoi(line(printed, 1).c_str()));
    if (busAddress_.empty() || busPid_ <= 0) return false;
    environment_.set("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str());
    return true;
}

void PlankSession::writeDockWithTrash() const
{
    namespace fs = std::filesystem;
    fs::create_directories(folder_ / "home/.config/plank/dock1/launchers");
    writeText(folder_ / "home/.config/plank/dock1/launchers/trash.dockitem",
              "[PlankDockItemPreferences]\nLauncher=docklet://trash\n");
    // GSettings' keyfile names a group by the settings path without its outer slashes. The item
    // listed in dock-items must match the launcher's file name above.
    fs::create_directories(folder_ / "home/.config/glib-2.0/settings");
    writeText(folder_ / "home/.config/glib-2.0/settings/keyfile",
              "[net/launchpad/plank/docks/dock1]\ndock-items=['trash.dockitem']\n");
}

pid_t PlankSession::startPlank()
{
    writeDockWithTrash();
    plank_ = ChildProcess({"plank"}, environmentWith({}), folder_ / "plank.log");
    // A pid alone says only that the process exists; owning the name shows that it has reached our
    // bus.
    if (!plank_.pid() || !waitForOwner(15s)) return 0;
    return plank_.pid();
}

std::string PlankSession::ownerName() const
{
    if (busPid_ <= 0) return {};  // gdbus would start a bus of its own
    // gdbus prints ('name',)
    const std::optional<std::string> reply = busCall("GetNameOwner", "net.launchpad.plank");
    if (!reply) return {};
    // For (':1.5',) the quotes are at 1 and 6, so four characters from 2 on are taken: ":1.5".
    const std::size_t open = reply->find('\''), close = reply->rfind('\'');
    return open == std::string::npos || close <= open ? std::string() : reply->substr(open + 1, close - open - 1);
}

pid_t PlankSession::ownerPid() const
{
    if (busPid_ <= 0) return 0;
    // gdbus prints (uint32 1234,)
    const std::optional<std::string> reply = busCall("GetConnectionUnixProcessID", "net.launchpad.plank");
    if (!reply) return 0;
    if (!reply->starts_with("(uint32 ")) return 0;
    // Skips the eight characters of the prefix; atoi then stops at the comma, so (uint32 1234,)
    // gives 1234.
    return static_cast<pid_t>(std::atoi(reply->c_str() + std::strlen("(uint32 ")));
}

// Asks at least once, even with a limit of zero. The deadline is looked at between questions, and
// each question may itself run for outputOf's 10 seconds, so the wait can outlast the limit.
bool PlankSession::waitForOwner(std::chrono::milliseconds limit) const
{
    const auto end = Clock::now() + limit;
    while (ownerName().empty()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}
