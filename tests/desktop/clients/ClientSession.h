#pragma once
// A private desktop session for one real-client test: folders and XDG variables of its
// own under a fresh temporary folder, a session bus without service activation (so
// nothing starts behind the test's back), and, as a test needs them, a headless
// weston, an Xvfb and the session services (dconf, gvfs). Every process is started
// by the test, as the session's user, and ended by pid when the session goes.

#include "platform/foundation/TemporaryFolder.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

// A child process, in a process group of its own: SIGTERM, then SIGKILL, when it goes.
class SessionProcess {
public:
    SessionProcess() = default;
    // Output (both streams) into `logPath`; `passedFd`, when given, becomes descriptor 3.
    SessionProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const std::string& logPath, int passedFd = -1);
    SessionProcess(SessionProcess&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}
    SessionProcess& operator=(SessionProcess&& other) noexcept;
    ~SessionProcess() { stop(); }

    pid_t pid() const { return pid_; }
    bool isRunning() const;
    // Sends `signal` and waits for the end, at most `limit`; the wait status, or nothing.
    std::optional<int> signalAndWait(int signal, std::chrono::milliseconds limit);
    void stop();

private:
    pid_t pid_ = 0;
};

// Calls `ready` until it is true or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = 15s);

class ClientSession {
public:
    // `asNobody`: when the test runs as the superuser, every process of the session
    // runs as user 65534 (the editor refuses to edit the superuser's desktop), in
    // folders given to that user.
    explicit ClientSession(bool asNobody = false);
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    std::string operator/(const std::string& name) const { return folder_ / name; }
    std::string dataHome() const { return folder_ / "home/.local/share"; }
    std::string configHome() const { return folder_ / "home/.config"; }
    std::string cacheHome() const { return folder_ / "home/.cache"; }
    std::string runtimeDir() const { return folder_ / "runtime"; }
    const std::string& busAddress() const { return busAddress_; }
    const std::string& waylandDisplay() const { return waylandDisplay_; }
    const std::string& x11Display() const { return x11Display_; }

    // The variables of the session (HOME, XDG_*, the bus and displays started so far),
    // over this process's environment; `overrides` NAME=value put in, a bare NAME removed.
    std::vector<std::string> environment(const std::vector<std::string>& overrides = {}) const;
    // `arguments` as the session's user runs them.
    std::vector<std::string> asSessionUser(std::vector<std::string> arguments) const;

    bool startBus();
    // weston's headless backend with kiosk-shell: no helper clients, no screen.
    bool startWeston();
    bool startXvfb();
    // A session service started by hand (there is no activation on our bus); true once
    // it owns `busName`.
    bool startService(const std::vector<std::string>& arguments, const std::string& busName);
    bool nameHasOwner(const std::string& busName) const;

    // A client of the session: output into `logName` in the session folder.
    SessionProcess startClient(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides,
                               const std::string& logName) const;
    // Runs a command as the session's user to its end; its output when it succeeded.
    std::optional<std::string> run(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& overrides = {},
                                   std::chrono::milliseconds limit = 20s) const;

    // Gives the session's files to its user (after the test wrote some itself).
    void handOver() const;

private:
    TemporaryFolder folder_;
    bool asNobody_ = false;
    SessionProcess bus_;
    SessionProcess weston_;
    SessionProcess xvfb_;
    std::vector<SessionProcess> services_;
    std::string busAddress_;
    std::string waylandDisplay_;
    std::string x11Display_;
};

// The lines of a client's log, as far as it is written.
std::vector<std::string> logLines(const std::string& path);

// Sets variables of this process for one scope (the target reads them as it is made);
// the old values come back after it. A bare NAME removes the variable.
class ScopedSessionEnvironment {
public:
    explicit ScopedSessionEnvironment(const std::vector<std::string>& overrides);
    ScopedSessionEnvironment(const ScopedSessionEnvironment&) = delete;
    ScopedSessionEnvironment& operator=(const ScopedSessionEnvironment&) = delete;
    ~ScopedSessionEnvironment();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
