#pragma once
// Internal: the few session-bus calls of the Plank restart, made over the user's own
// session bus (desktop/settings/QVSessionBus_p.h: never an autolaunched one).

#include <gio/gio.h>

#include <string>
#include <string_view>
#include <sys/types.h>

namespace QVPlankRestart::detail {

enum class Owner { found, none, failed };
// The unique name (":1.42") that owns `name` now, in `owner`.
Owner nameOwner(GDBusConnection* bus, std::string_view name, std::string& owner, std::string& error);

// The process behind a unique name.
bool processOf(GDBusConnection* bus, const std::string& uniqueName, pid_t& pid, std::string& error);

enum class QuitAnswer { accepted, timedOut, refused };
// Activates the GApplication action "quit" of `uniqueName` on kObjectPath. A Plank
// that ends before it answers counts as having accepted.
QuitAnswer askToQuit(GDBusConnection* bus, const std::string& uniqueName, int timeoutMilliseconds,
                     std::string& error);

}  // namespace QVPlankRestart::detail
