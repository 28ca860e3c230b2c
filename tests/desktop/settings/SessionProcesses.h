#pragma once
// What the settings tests start for themselves: processes ended by pid with the test,
// a private session bus, a private X server, and environment variables set for one
// test only; and what they read back from the X server.

#include "support/ChildProcess.h"
#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"

#include <optional>
#include <string>

// The bytes of the _XSETTINGS_SETTINGS property that the owner of _XSETTINGS_S0 hands
// out on `display`, or nothing when no one owns it.
std::optional<std::string> xsettingsProperty(const std::string& display);

// Starts xsettingsd on `display` with `config`, its output appended to `logPath`, and
// waits until it hands out its settings. Under a heavy parallel load xsettingsd now
// and then fails to open a display that takes other clients; such a start is tried
// again, at most three times in all. The last process started, running or not.
ChildProcess startXsettingsd(const std::string& config, const std::string& display, const std::string& logPath);
