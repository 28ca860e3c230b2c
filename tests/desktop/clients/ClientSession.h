#pragma once
// A private desktop session for one real-client test: folders and XDG variables of its
// own under a fresh temporary folder, a session bus without service activation (so
// nothing starts behind the test's back), and, as a test needs them, a headless
// weston, an Xvfb and the session services (dconf, gvfs). Every process is started
// by the test, as the session's user, and ended by pid when the session goes.

#include "platform/foundation/TemporaryFolder.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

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
    bool startXvfb(const std::string& screen = "640x480x24");
    // A session service started by hand (there is no activation on our bus); true once
    // it owns `busName`.
    bool startService(const std::vector<std::string>& arguments, const std::string& busName);
    bool nameHasOwner(const std::string& busName) const;

    // A client of the session: output into `logName` in the session folder.
    ChildProcess startClient(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides,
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
    ChildProcess bus_;
    ChildProcess weston_;
    ChildProcess xvfb_;
    std::vector<ChildProcess> services_;
    std::string busAddress_;
    std::string waylandDisplay_;
    std::string x11Display_;
};

// The lines of a client's log, as far as it is written.
std::vector<std::string> logLines(const std::string& path);
