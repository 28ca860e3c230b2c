#pragma once
// Internal: who owns the XSETTINGS selection of screen 0 on an X display.

#include <optional>
#include <string>
#include <sys/types.h>

struct QVXSettingsOwner {
    bool connected = false;  // the display could be opened
    std::string program;     // /proc/<pid>/comm of the owner, when it is a process of this user
    std::optional<pid_t> pid;
};

// Asks the server (the X-Resource extension) for the owner's client pid; a process
// of another user, or one the server cannot name, gives no program.
QVXSettingsOwner QVReadXSettingsOwner(const char* display);
