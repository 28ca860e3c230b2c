#include "SessionProcesses.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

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
    // A process group of its own, so that the terminal's signals stay with the test.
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

int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        variables[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& override : overrides) {
        const std::size_t equals = override.find('=');
        if (equals == std::string::npos) variables.erase(override);
        else variables[override.substr(0, equals)] = override;
    }
    std::vector<std::string> result;
    for (auto& [name, text] : variables) result.push_back(text);
    return result;
}

CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit)
{
    CommandResult result;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return result;
    const pid_t pid = spawnProcess(arguments, environment, ends[1], -1);
    ::close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd readable{ends[0], POLLIN, 0};
    while (pid) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (!pid) return result;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(10ms);
    }
    result.status = statusOf(status);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& logPath, int passedFd)
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) return;
    pid_ = spawnProcess(arguments, environment, log, passedFd);
    ::close(log);
}

bool ChildProcess::isRunning() const
{
    int status = 0;
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

void ChildProcess::stop()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) != 0; }, 5s);
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = 0;
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return ready();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string startAndReadLine(ChildProcess& child, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& logPath)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    child = ChildProcess(arguments, environment, logPath, ends[1]);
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

PrivateBus::PrivateBus(const std::string& folder)
{
    const std::string config = folder + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << folder
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    address_ = startAndReadLine(daemon_, {"dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=3"},
                                environmentWith({}), folder + "/bus.log");
}

PrivateDisplay::PrivateDisplay(const std::string& folder)
{
    const std::string number =
        startAndReadLine(server_, {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                         environmentWith({}), folder + "/xvfb.log");
    if (!number.empty()) display_ = ":" + number;
}

ScopedEnvironment::ScopedEnvironment(const std::vector<std::string>& overrides)
{
    for (const std::string& override : overrides) {
        const std::size_t equals = override.find('=');
        const std::string name = override.substr(0, equals);
        if (!old_.contains(name)) {
            const char* value = std::getenv(name.c_str());
            old_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        if (equals == std::string::npos) ::unsetenv(name.c_str());
        else ::setenv(name.c_str(), override.c_str() + equals + 1, 1);
    }
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : old_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

std::optional<std::string> xsettingsProperty(const std::string& display)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return {};
    auto atom = [&](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection.get(),
                                  xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t selection = atom("_XSETTINGS_S0");
    const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0, owner->owner, settings, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                               nullptr),
        &std::free);
    if (!property) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
}
