#include "ClientSession.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <sstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kWestonSocket = "wayland-qv";

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

pid_t spawnProcess(std::vector<std::string> arguments, std::vector<std::string> environment, int outputFd,
                   int passedFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    if (passedFd >= 0) posix_spawn_file_actions_adddup2(&actions, passedFd, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that the terminal's signals stay with the test.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const auto argv = pointers(arguments);
    const auto envp = pointers(environment);
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// The first line the child writes to descriptor 3 (a bus address, a display number).
std::string startAndReadLine(SessionProcess& child, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& logPath)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    child = SessionProcess(arguments, environment, logPath, ends[1]);
    ::close(ends[1]);
    std::string line;
    pollfd readable{ends[0], POLLIN, 0};
    while (child.pid() && line.find('\n') == std::string::npos && ::poll(&readable, 1, 15000) > 0) {
        char buffer[256];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (line.find('\n') == std::string::npos) return {};
    return line.substr(0, line.find('\n'));
}

bool canConnect(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return false;
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

SessionProcess::SessionProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                               const std::string& logPath, int passedFd)
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return;
    pid_ = spawnProcess(arguments, environment, log, passedFd);
    ::close(log);
}

SessionProcess& SessionProcess::operator=(SessionProcess&& other) noexcept
{
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, 0);
    }
    return *this;
}

bool SessionProcess::isRunning() const
{
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

std::optional<int> SessionProcess::signalAndWait(int signal, std::chrono::milliseconds limit)
{
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, signal);
    int status = 0;
    if (!eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return std::nullopt;
    pid_ = 0;
    return status;
}

void SessionProcess::stop()
{
    if (pid_ <= 0) return;
    if (!signalAndWait(SIGTERM, 5s)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return ready();
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

ClientSession::ClientSession(bool asNobody)
    // A base every user can enter: $TMPDIR may be private to us.
    : folder_("/tmp"), asNobody_(asNobody && ::geteuid() == 0)
{
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(configHome());
    std::filesystem::create_directories(cacheHome());
    // The runtime folder must be private: weston and dconf check it.
    std::filesystem::create_directories(runtimeDir());
    ::chmod(runtimeDir().c_str(), 0700);
    handOver();
}

void ClientSession::handOver() const
{
    if (!asNobody_) return;
    std::error_code ignored;
    ::chown(folder_.path().c_str(), kNobody, kNobody);
    for (auto it = std::filesystem::recursive_directory_iterator(folder_.path(), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::lchown(it->path().c_str(), kNobody, kNobody);
}

std::vector<std::string> ClientSession::environment(const std::vector<std::string>& overrides) const
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        variables[text.substr(0, text.find('='))] = text;
    }
    std::vector<std::string> all{"HOME=" + folder_ / "home",     "XDG_DATA_HOME=" + dataHome(),
                                 "XDG_CONFIG_HOME=" + configHome(), "XDG_CACHE_HOME=" + cacheHome(),
                                 "XDG_RUNTIME_DIR=" + runtimeDir(), "DISPLAY",
                                 "WAYLAND_DISPLAY",                 "DBUS_SESSION_BUS_ADDRESS",
                                 // No accessibility bus, no gvfs unless a test starts it.
                                 "NO_AT_BRIDGE=1"};
    if (asNobody_) all.insert(all.end(), {"USER=nobody", "LOGNAME=nobody"});
    if (!busAddress_.empty()) all.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    if (!waylandDisplay_.empty()) all.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    if (!x11Display_.empty()) all.push_back("DISPLAY=" + x11Display_);
    all.insert(all.end(), overrides.begin(), overrides.end());
    for (const std::string& override : all) {
        const std::size_t equals = override.find('=');
        if (equals == std::string::npos) variables.erase(override);
        else variables[override.substr(0, equals)] = override;
    }
    std::vector<std::string> result;
    for (auto& [name, text] : variables) result.push_back(text);
    return result;
}

std::vector<std::string> ClientSession::asSessionUser(std::vector<std::string> arguments) const
{
    if (!asNobody_) return arguments;
    arguments.insert(arguments.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return arguments;
}

bool ClientSession::startBus()
{
    const std::string config = folder_ / "bus.conf";
    writeText(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:dir=" +
                          runtimeDir() +
                          "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                          "<allow own=\"*\"/></policy></busconfig>\n");
    handOver();
    busAddress_ = startAndReadLine(
        bus_, asSessionUser({"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=3"}),
        environment(), folder_ / "bus.log");
    return !busAddress_.empty();
}

bool ClientSession::startWeston()
{
    // kiosk-shell needs no shell client; an empty input method starts no keyboard.
    const std::string config = folder_ / "weston.ini";
    writeText(config, "[core]\nshell=kiosk-shell.so\n[input-method]\npath=\n");
    handOver();
    weston_ = SessionProcess(asSessionUser({"weston", "--backend=headless-backend.so", std::string("--socket=") + kWestonSocket,
                                            "--idle-time=0", "--config=" + config, "--log=" + folder_ / "weston.log"}),
                             environment(), folder_ / "weston.out");
    const std::string socket = runtimeDir() + "/" + kWestonSocket;
    if (!eventually([&] { return !weston_.isRunning() || canConnect(socket); }) || !weston_.isRunning()) return false;
    waylandDisplay_ = kWestonSocket;
    return true;
}

bool ClientSession::startXvfb()
{
    const std::string number = startAndReadLine(
        xvfb_, asSessionUser({"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"}),
        environment(), folder_ / "xvfb.log");
    if (!number.empty()) x11Display_ = ":" + number;
    return !x11Display_.empty();
}

bool ClientSession::nameHasOwner(const std::string& busName) const
{
    const auto answer = run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", busName},
                            {}, 5s);
    return answer && answer->find("true") != std::string::npos;
}

bool ClientSession::startService(const std::vector<std::string>& arguments, const std::string& busName)
{
    const std::string log = folder_ / (std::filesystem::path(arguments.front()).filename().string() + ".log");
    services_.emplace_back(asSessionUser(arguments), environment(), log);
    SessionProcess& service = services_.back();
    return eventually([&] { return !service.isRunning() || nameHasOwner(busName); }) && service.isRunning();
}

SessionProcess ClientSession::startClient(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& overrides, const std::string& logName) const
{
    return SessionProcess(asSessionUser(arguments), environment(overrides), folder_ / logName);
}

std::optional<std::string> ClientSession::run(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& overrides,
                                              std::chrono::milliseconds limit) const
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = spawnProcess(asSessionUser(arguments), environment(overrides), ends[1], -1);
    ::close(ends[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd readable{ends[0], POLLIN, 0};
    while (pid) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (!pid) return std::nullopt;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        if (!eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 2s)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

std::vector<std::string> logLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

ScopedSessionEnvironment::ScopedSessionEnvironment(const std::vector<std::string>& overrides)
{
    for (const std::string& override : overrides) {
        const std::size_t equals = override.find('=');
        const std::string name = override.substr(0, equals);
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (equals == std::string::npos) ::unsetenv(name.c_str());
        else ::setenv(name.c_str(), override.c_str() + equals + 1, 1);
    }
}

ScopedSessionEnvironment::~ScopedSessionEnvironment()
{
    // Backwards, so that a name set twice ends with its first old value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else ::unsetenv(it->first.c_str());
    }
}
