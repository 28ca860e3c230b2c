/*
 * Builds a throwaway desktop session below a folder in /tmp: its own home and XDG folders, and on
 * request a message bus, weston, Xvfb and services. Each server that starts leaves its address in
 * a member, and environment() hands those addresses to whatever is started later. So servers have
 * to be started before the clients that need them. When the session belongs to nobody, files are
 * written by this process, handed over, and then used by programs run through setpriv.
 */
#include "ClientSession.h"

#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"

#include <filesystem>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kWestonSocket = "wayland-qv";

// Tells a listening server from a mere socket file, which can exist before or after anything
// accepts on it. A path must leave room for the closing zero: with Linux's 108 bytes, 107
// characters is the longest taken.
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

// asNobody only takes effect for the superuser, since changing owners and user ids needs its
// rights; otherwise the session runs as the current user.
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

// Must be called again after each file this process writes for the session, as such a file belongs
// to root until then.
void ClientSession::handOver() const
{
    if (!asNobody_) return;
    std::error_code ignored;
    ::chown(folder_.path().c_str(), kNobody, kNobody);
    // lchown changes a link itself, never the file it points to. With the error code, a folder
    // that cannot be read ends the walk instead of throwing.
    for (auto it = std::filesystem::recursive_directory_iterator(folder_.path(), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::lchown(it->path().c_str(), kNobody, kNobody);
}

std::vector<std::string> ClientSession::environment(const std::vector<std::string>& overrides) const
{
    // The bare names drop the caller's own display and bus, so a client cannot reach the real
    // desktop; the entries below put them back only for servers started here. Overrides go last,
    // after the session's values.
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
    return environmentWith(all);
}

// An empty list yields just the setpriv prefix, or nothing for the current user; startXvfb passes
// that on.
std::vector<std::string> ClientSession::asSessionUser(std::vector<std::string> arguments) const
{
    if (!asNobody_) return arguments;
    arguments.insert(arguments.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return arguments;
}

bool ClientSession::startBus()
{
    const std::string config = writeBusConfiguration(folder_ / "bus.conf", runtimeDir());
    handOver();
    // The address is the line the bus prints once started; an empty one means failure and keeps
    // the variable out of environment().
    busAddress_ = startAndReadLine(bus_, asSessionUser(busCommand(config)), environment(), folder_ / "bus.log");
    return !busAddress_.empty();
}

bool ClientSession::startWeston()
{
    // kiosk-shell needs no shell client; an empty input method starts no keyboard.
    const std::string config = folder_ / "weston.ini";
    writeText(config, "[core]\nshell=kiosk-shell.so\n[input-method]\npath=\n");
    handOver();
    weston_ = ChildProcess(asSessionUser({"weston", "--backend=headless-backend.so", std::string("--socket=") + kWestonSocket,
                                          "--idle-time=0", "--config=" + config, "--log=" + folder_ / "weston.log"}),
                           environment(), folder_ / "weston.out");
    const std::string socket = runtimeDir() + "/" + kWestonSocket;
    // The wait also ends when weston dies, so that a failed start does not use up the whole time;
    // the second check tells the two outcomes apart. The display name is set only after a
    // connection has succeeded.
    if (!eventually([&] { return !weston_.isRunning() || canConnect(socket); }) || !weston_.isRunning()) return false;
    waylandDisplay_ = kWestonSocket;
    return true;
}

bool ClientSession::startXvfb(const std::string& screen)
{
    // The leading :: picks the helper function, not this method.
    x11Display_ = ::startXvfb(xvfb_, screen, environment(), folder_ / "xvfb.log", asSessionUser({}));
    return !x11Display_.empty();
}

bool ClientSession::nameHasOwner(const std::string& busName) const
{
    // The bus itself answers this, so asking does not start the service; gdbus prints the reply as
    // "(true,)" or "(false,)".
    const auto answer = run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", busName},
                            {}, 5s);
    return answer && answer->find("true") != std::string::npos;
}

bool ClientSession::startService(const std::vector<std::string>& arguments, const std::string& busName)
{
    // The log is named after the program: "/usr/libexec/gvfsd" logs to "gvfsd.log". The argument
    // list must not be empty.
    const std::string log = folder_ / (std::filesystem::path(arguments.front()).filename().string() + ".log");
    services_.emplace_back(asSessionUser(arguments), environment(), log);
    ChildProcess& service = services_.back();
    // Ready means owning the bus name, so startBus has to come first. A service that exits, even
    // after taking its name, counts as failed.
    return eventually([&] { return !service.isRunning() || nameHasOwner(busName); }) && service.isRunning();
}

ChildProcess ClientSession::startClient(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& overrides, const std::string& logName) const
{
    return ChildProcess(asSessionUser(arguments), environment(overrides), folder_ / logName);
}

// Nothing is returned for a non-zero status, which keeps a failure distinct from a command that
// succeeds without output.
std::optional<std::string> ClientSession::run(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& overrides,
                                              std::chrono::milliseconds limit) const
{
    CommandResult result = runCommand(asSessionUser(arguments), environment(overrides), limit);
    if (result.status != 0) return std::nullopt;
    // A member of a local is not moved by a plain return, hence the explicit move.
    return std::move(result.output);
}

// Blank lines are kept, a last line without a newline still counts, and empty text gives no lines.
std::vector<std::string> logLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}
