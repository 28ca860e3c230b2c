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
