#pragma once
// What the settings tests start for themselves: processes ended by pid with the test,
// a private session bus, a private X server, and environment variables set for one
// test only.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

// This process's environment with `overrides` (NAME=value) put in; a NAME without "="
// removes the variable.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

struct CommandResult {
    int status = -1;     // exit status, 128 + signal, or -1 when it ran over its limit
    std::string output;  // standard output and standard error together
};
CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit = 20s);

// A process beside the test: SIGTERM, then SIGKILL, when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    // Output into `logPath`; `passedFd`, when given, becomes the child's descriptor 3.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& logPath, int passedFd = -1);
    ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept
    {
        if (this != &other) {
            stop();
            pid_ = std::exchange(other.pid_, 0);
        }
        return *this;
    }
    ~ChildProcess() { stop(); }

    pid_t pid() const { return pid_; }
    bool isRunning() const;
    void stop();

private:
    pid_t pid_ = 0;
};

// Calls `ready` until it is true or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = 10s);

// Starts a program that writes one line to descriptor 3 once it is ready (a bus's
// address, a display's number) and returns that line; empty when it did not.
std::string startAndReadLine(ChildProcess& child, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& logPath);

// A dbus-daemon of its own, without service activation, listening in `folder`.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& folder);
    const std::string& address() const { return address_; }

private:
    ChildProcess daemon_;
    std::string address_;
};

// An Xvfb of its own on a free display.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& folder);
    const std::string& display() const { return display_; }

private:
    ChildProcess server_;
    std::string display_;
};

// Sets variables of this process for one scope (the backends read them as they are
// made); the old values come back after it.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::string>& overrides);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

private:
    std::map<std::string, std::optional<std::string>> old_;
};

// The bytes of the _XSETTINGS_SETTINGS property that the owner of _XSETTINGS_S0 hands
// out on `display`, or nothing when no one owns it.
std::optional<std::string> xsettingsProperty(const std::string& display);
