#pragma once
// A real X server without a screen (Xvfb) of a test's own, on a display it picks itself.

#include "support/ChildProcess.h"

#include <string>
#include <vector>

// Starts Xvfb as `server` with one screen of `screen` (WIDTHxHEIGHTxDEPTH), run through
// `runAs` (a command prefix such as setpriv's, or nothing); its display, ":N", once it
// takes clients, or "" when it did not start.
std::string startXvfb(ChildProcess& server, const std::string& screen, const std::vector<std::string>& environment,
                      const std::string& logPath, const std::vector<std::string>& runAs = {});

// An Xvfb of its own, its log in `folder`.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& folder, const std::string& screen = "640x480x24");
    const std::string& display() const { return display_; }

private:
    ChildProcess server_;
    std::string display_;
};
