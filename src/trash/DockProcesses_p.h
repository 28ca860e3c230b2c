#pragma once
// Internal: the two halves of the Dock restart, without a shell. Ending reaches only
// the Docks of the user who asked for the change and of the superuser: outside a view
// the editor sees every process of the machine, other users' Docks (in their own
// views) among them. Starting runs the project's own `open` by its full path, never
// one found through PATH, which the caller chose (and pkexec's has none).

#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

namespace QVDockRestart {

inline constexpr std::string_view kDockProcessName = "Dock";
inline constexpr std::string_view kDockBundlePath = "/System/Library/CoreServices/Dock.app";

// The user who asked: PKEXEC_UID, which pkexec sets from its caller (and its caller
// cannot set, as pkexec clears the environment), when it is a user id; else the real
// user of this process.
uid_t callerUserID();
// The users whose Docks a restart ends: the caller and the superuser.
std::set<uid_t> dockOwners();

// Sends SIGTERM to every process named "Dock" whose real user is in `owners`; each is
// held by a pid descriptor from before its checks until the signal, so a pid used
// again in between is never signalled. The number of Docks signalled.
int endDocks(const std::set<uid_t>& owners);

// The `open` that belongs to the running program: the installed one for the installed
// editor, else the one beside the executable (the build tree's layout). Both follow
// from the kernel's path of the executable, never from the environment.
std::string openBesideExecutable(const std::string& executable, const std::string& installedEditor,
                                 const std::string& installedOpen);
std::string openPath();

struct StartOutcome {
    int status = 0;  // open's exit status; -1 when it did not end normally or could not run
    int error = 0;   // the errno when it could not be run
};
// Runs `open` with the Dock's bundle and waits for it.
StartOutcome startDock(const std::string& open);
// What a failed start is reported as: empty when it succeeded.
std::string startFailure(const std::string& open, const StartOutcome& outcome);

}  // namespace QVDockRestart
