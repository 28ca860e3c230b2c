#pragma once
// A private desktop session for one test (or the benchmark): its own folders and
// XDG variables, an Xvfb, a session bus of its own and a real Plank showing the Trash
// docklet. Everything is set in this process's environment too, since the restart
// starts Plank with it; the old values come back when the session goes. Every process
// it or the restart started is ended by pid when it goes.

#include "platform/foundation/TemporaryFolder.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs a command to its end (at most `limit`); its standard output (what gdbus answers,
// to be parsed), nothing on failure.
std::optional<std::string> outputOf(const std::vector<std::string>& arguments,
                                    std::chrono::milliseconds limit = std::chrono::seconds(10));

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
    ChildProcess& plank() { return plank_; }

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
    ChildProcess xvfb_;
    ChildProcess plank_;
    pid_t busPid_ = 0;
    std::string busAddress_;
    std::string display_;
};
