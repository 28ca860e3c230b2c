#pragma once
// Child processes of the end-to-end test, every one bounded in time: commands that are
// waited for are killed at their limit, and started processes are ended with the test.

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// The test's own environment with `overrides` (NAME=value) put in; a NAME without
// "=" removes the variable.
std::vector<std::string> environmentWith(const std::vector<std::string>& overrides);

struct CommandResult {
    int status = -1;  // the exit status, 128 + the signal, or -1 when it ran over its limit
    std::string output;  // standard output and standard error together
};
// Runs `arguments` until it ends or `limit` has passed.
CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit);

// A process that runs beside the test; SIGTERM, then SIGKILL, when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    // Output into `logPath`; `passedFd`, when given, becomes the child's descriptor 3.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::string& logPath, int passedFd = -1);
    ~ChildProcess() { stop(); }
    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = 0; }
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    pid_t pid() const { return pid_; }
    bool isRunning() const;
    // Ends it; its exit status as runCommand gives it, or -1 when there was none.
    int stop();

private:
    pid_t pid_ = 0;
};

// Calls `ready` until it is true or `limit` has passed; its last answer.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit);
