#include "desktop/dock/PlankSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Standard output into `outputFd`, standard error into `errorFd`.
pid_t spawn(const std::vector<std::string>& arguments, int outputFd, int errorFd, int passedFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    // Moved above 3 first: a dup2 onto itself would keep it close-on-exec.
    const int passed = passedFd >= 0 ? ::fcntl(passedFd, F_DUPFD_CLOEXEC, 10) : -1;
    if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, 3);
    std::vector<char*> argv;
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (passed >= 0) ::close(passed);
    return failed ? 0 : pid;
}

// Reads `fd` until it has `lines` line breaks, its end, or `limit`.
std::string readLines(int fd, int lines, std::chrono::milliseconds limit)
{
    std::string text;
    const auto end = Clock::now() + limit;
    while (std::count(text.begin(), text.end(), '\n') < lines) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) break;
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::string line(const std::string& text, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

std::optional<std::string> busCall(const std::string& method, const std::string& argument)
{
    return outputOf({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                     "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus." + method, argument});
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const char* value)
{
    const char* old = ::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
}

Spawned::Spawned(const std::vector<std::string>& arguments, const std::string& logPath, int passedFd, int outputFd)
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) return;
    pid_ = spawn(arguments, outputFd >= 0 ? outputFd : log, log, passedFd);
    ::close(log);
}

Spawned::Spawned(Spawned&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}

Spawned& Spawned::operator=(Spawned&& other) noexcept
{
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

std::optional<int> Spawned::waitForExit(std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            pid_ = 0;
            if (done < 0) return std::nullopt;
            return status;
        }
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

void Spawned::stop()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (waitForExit(5s)) return;
    ::kill(pid_, SIGKILL);
    waitForExit(5s);
}

std::optional<std::string> outputOf(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = spawn(arguments, ends[1], quiet, -1);
    ::close(quiet);
    ::close(ends[1]);
    const std::string text = child ? readLines(ends[0], 1 << 20, limit) : std::string();
    ::close(ends[0]);
    if (!child) return std::nullopt;
    // Its output ends a moment before its exit can be reaped.
    if (!waitUntilGone(child, limit)) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::optional(text) : std::nullopt;
}

bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit)
{
    const int pidfd = pidfdOpen(pid);
    if (pidfd < 0) return errno == ESRCH;
    pollfd ended{pidfd, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, static_cast<int>(limit.count())) > 0;
    ::close(pidfd);
    return gone;
}

void endProcess(pid_t pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitUntilGone(pid, 5s)) return;
    ::kill(pid, SIGKILL);
    waitUntilGone(pid, 5s);
}

PlankSession::PlankSession()
{
    namespace fs = std::filesystem;
    for (const char* sub : {"home/.config", "home/.local/share", "home/.cache", "runtime"})
        fs::create_directories(folder_ / sub);
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    environment_.set("HOME", (folder_ / "home").c_str());
    environment_.set("XDG_CONFIG_HOME", (folder_ / "home/.config").c_str());
    environment_.set("XDG_DATA_HOME", (folder_ / "home/.local/share").c_str());
    environment_.set("XDG_CACHE_HOME", (folder_ / "home/.cache").c_str());
    environment_.set("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str());
    environment_.set("GSETTINGS_BACKEND", "keyfile");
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
        endProcess(owner);
    }
    plank_.stop();
    endProcess(busPid_);
    xvfb_.stop();
}

bool PlankSession::startDisplay()
{
    // The server writes its display number into descriptor 3 once it takes clients.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    xvfb_ = Spawned({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x800x24"},
                    folder_ / "xvfb.log", ends[1]);
    ::close(ends[1]);
    const std::string number = line(readLines(ends[0], 1, 15s), 0);
    ::close(ends[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    environment_.set("DISPLAY", display_.c_str());
    return true;
}

bool PlankSession::startBus()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // It closes every other descriptor before it prints, so it prints to its output.
    Spawned starter({"dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"},
                    folder_ / "dbus.log", -1, ends[1]);
    ::close(ends[1]);
    const std::string printed = readLines(ends[0], 2, 15s);
    ::close(ends[0]);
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
    fs::create_directories(folder_ / "home/.config/glib-2.0/settings");
    writeText(folder_ / "home/.config/glib-2.0/settings/keyfile",
              "[net/launchpad/plank/docks/dock1]\ndock-items=['trash.dockitem']\n");
}

pid_t PlankSession::startPlank()
{
    writeDockWithTrash();
    plank_ = Spawned({"plank"}, folder_ / "plank.log");
    if (!plank_.pid() || !waitForOwner(15s)) return 0;
    return plank_.pid();
}

std::string PlankSession::ownerName() const
{
    if (busPid_ <= 0) return {};  // gdbus would start a bus of its own
    // gdbus prints ('name',)
    const std::optional<std::string> reply = busCall("GetNameOwner", "net.launchpad.plank");
    if (!reply) return {};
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
    return static_cast<pid_t>(std::atoi(reply->c_str() + std::strlen("(uint32 ")));
}

bool PlankSession::waitForOwner(std::chrono::milliseconds limit) const
{
    const auto end = Clock::now() + limit;
    while (ownerName().empty()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}
