#pragma once
// A session bus of a test's own: a dbus-daemon without service activation, so that
// nothing starts on it behind the test's back.

#include "support/ChildProcess.h"

#include <string>
#include <vector>

// Writes at `path` the configuration of such a bus, listening in `listenFolder`;
// returns `path`.
std::string writeBusConfiguration(const std::string& path, const std::string& listenFolder);
// The daemon with that configuration, printing its address on descriptor 3 (for
// startAndReadLine).
std::vector<std::string> busCommand(const std::string& configurationPath);

// Such a bus, its configuration, socket and log in `folder`.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& folder);
    const std::string& address() const { return address_; }

private:
    ChildProcess daemon_;
    std::string address_;
};
