#pragma once
// Child processes of the tests, every one bounded in time: commands that are waited
// for are killed at their limit, and started processes are ended, by pid, with the test.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// The test's own environment with `overrides` (NAME=value) put in; a NAME without
// "=" removes the variable.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

struct CommandResult {
    int status = -1;     // the exit status, 128 + the signal, or -1 when it ran over its limit
    std::string output;  // standard output, and standard error unless it was dropped
};
// Runs `arguments` until it ends or `limit` has passed. Standard error goes into the
// output too, or to nowhere when `withErrors` is false (for output that is parsed).
CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit = 20s, bool withErrors = true);

// A process that runs beside the test, in a process group of its own so that the
// terminal's signals stay with the test; SIGTERM, then SIGKILL, when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    // Output (both streams) appended to `logPath`; `passedFd`, when given, becomes the
    // child's descriptor 3; `outputFd`, when given, takes its standard output instead.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& logPath, int passedFd = -1, int outputFd = -1);
    ~ChildProcess() { stop(); }
    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = 0; }
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    pid_t pid() const { return pid_; }
    bool isRunning() const;
    // Waits for its end, at most `limit`, and reaps it; its wait status, or nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    // Sends `signal`, then waits as waitForExit does.
    std::optional<int> signalAndWait(int signal, std::chrono::milliseconds limit);
    // Ends it; its exit status as runCommand gives it, or -1 when there was none.
    int stop();

private:
    pid_t pid_ = 0;
};

// Calls `ready` until it is true or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = 15s);

// Starts a program that writes one line to descriptor 3 once it is ready (a bus's
// address, a display's number) as `child`, and returns that line; empty when it did not.
std::string startAndReadLine(ChildProcess& child, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& logPath);

// True once `pid`, not necessarily our child, has ended (a zombie counts).
bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit);
// Ends a process we started but that is not our child; SIGKILL if SIGTERM is not enough.
void endProcess(pid_t pid);
