#pragma once
// A private desktop session for one test (or the benchmark): its own folders and
// XDG variables, an Xvfb, a session bus of its own and a real Plank showing the Trash
// docklet. Everything is set in this process's environment too, since the restart
// starts Plank with it; the old values come back when the session goes. Every process
// it or the restart started is ended by pid when it goes.

#include "platform/foundation/TemporaryFolder.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Sets variables for one scope and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();
    // A null value unsets the variable.
    void set(const std::string& name, const char* value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A child process of ours, ended (SIGTERM, then SIGKILL) and reaped when it goes.
class Spawned {
public:
    Spawned() = default;
    // Looked up on PATH, with this process's environment; output into `logPath` (or
    // standard output into `outputFd`); `passedFd` becomes its descriptor 3.
    Spawned(const std::vector<std::string>& arguments, const std::string& logPath, int passedFd = -1,
            int outputFd = -1);
    Spawned(Spawned&& other) noexcept;
    Spawned& operator=(Spawned&& other) noexcept;
    ~Spawned() { stop(); }

    pid_t pid() const { return pid_; }
    // Waits for its end, at most `limit`, and reaps it; its wait status, or nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit);
    void stop();

private:
    pid_t pid_ = 0;
};

// Runs a command to its end (at most `limit`); its standard output, nothing on failure.
std::optional<std::string> outputOf(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds limit = std::chrono::seconds(10));

// True once `pid`, not necessarily our child, has ended (a zombie counts).
bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit);
// Ends a process we started but that is not our child; SIGKILL if SIGTERM is not enough.
void endProcess(pid_t pid);

class PlankSession {
public:
    PlankSession();
    ~PlankSession();
    PlankSession(const PlankSession&) = delete;
    PlankSession& operator=(const PlankSession&) = delete;

    const TemporaryFolder& folder() const { return folder_; }
    ScopedEnvironment& environment() { return environment_; }

    bool startDisplay();
    bool startBus();
    // Starts Plank as our child and waits until it owns its name; its pid, or 0.
    pid_t startPlank();
    Spawned& plank() { return plank_; }

    // Who owns net.launchpad.plank on our bus now: its unique name and pid, or ""/0.
    std::string ownerName() const;
    pid_t ownerPid() const;
    bool waitForOwner(std::chrono::milliseconds limit) const;

    std::string busAddress() const { return busAddress_; }
    std::string display() const { return display_; }

private:
    void writeDockWithTrash() const;

    TemporaryFolder folder_;
    ScopedEnvironment environment_;
    Spawned xvfb_;
    Spawned plank_;
    pid_t busPid_ = 0;
    std::string busAddress_;
    std::string display_;
};
