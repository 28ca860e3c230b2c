#pragma once
// Restarting the user's own Plank so that it reads the icon theme anew, where the
// desktop's setting is read only at start. The Plank is found through the user's
// session bus, never by name across the machine.

#include <chrono>
#include <string>

namespace QVPlankRestart {

inline constexpr std::string_view kBusName = "net.launchpad.plank";
inline constexpr std::string_view kObjectPath = "/net/launchpad/plank";

enum class Result {
    restarted,   // the running Plank quit and a new one owns the bus name again
    notRunning,  // no Plank on this session bus: nothing to restart
    failed,      // see `error`
};

// Asks the owner of net.launchpad.plank to quit (org.gtk.Actions.Activate "quit" on
// /net/launchpad/plank), waits until that pid has gone, then starts `plank` again,
// detached, in this process's environment, and waits until it owns the name again.
// Without a session bus, or without plank installed, it fails with words saying so.
Result restart(std::string& error, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace QVPlankRestart
