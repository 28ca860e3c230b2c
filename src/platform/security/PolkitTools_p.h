#pragma once
// Internal: the two polkit programs the authorisation layer runs, and how their
// answers become statuses. Paths are parameters here only so that tests can point
// at a program that does not exist; the public functions always pass the fixed ones.

#include "platform/security/Authorization.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace polkit {

inline constexpr const char* kPkcheckPath = "/usr/bin/pkcheck";
inline constexpr const char* kPkexecPath = "/usr/bin/pkexec";
// The editor's own action. Its policy file names the installed executable as its
// exec.path, so pkexec asks for this same action, the one pkcheck checked.
inline constexpr const char* kActionID = "org.trasheditor.run-as-administrator";

// The status for pkcheck's exit status (a negative value: it did not exit normally).
OSStatus statusForCheckExit(int exitStatus);

// The start time of a process (field 22 of /proc/<pid>/stat, clock ticks since
// boot): with the pid and uid it names the process to polkit without the race of a
// bare pid. Nothing if it cannot be read.
std::optional<unsigned long long> processStartTime(pid_t pid);

// Asks polkit whether this process may perform `actionID`, letting it ask the user
// when `allowInteraction`. Runs `pkcheckPath` without a shell and waits for it.
OSStatus checkAuthorization(const char* pkcheckPath, const char* actionID, bool allowInteraction);

// Starts `pkexecPath tool arguments...` as a child of this process and returns once
// pkexec has either started the tool (0) or given up (errAuthorizationToolExecuteFailure);
// it never waits for the tool itself.
OSStatus startPrivileged(const char* pkexecPath, const std::string& tool, const std::vector<std::string>& arguments);

}  // namespace polkit
