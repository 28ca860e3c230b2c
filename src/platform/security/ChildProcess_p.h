#pragma once
// Internal: starting the polkit programs without a shell, safely in a process that
// may have threads (only async-signal-safe calls between fork and exec), with none
// of this process's descriptors leaking into them.

#include <optional>
#include <string>
#include <vector>

namespace polkit {

enum class StandardStreams {
    Inherited,  // the child shares this process's stdin, stdout and stderr
    Silenced,   // all three are /dev/null
};

// Runs `arguments[0]` (an absolute path) with `arguments` and waits for it. Its exit
// status, -1 when a signal ended it, nothing when it could not be started.
std::optional<int> runAndWait(const std::vector<std::string>& arguments, StandardStreams streams);

// Starts `arguments[0]` as a child that replaces itself with another program, and
// returns once it has: true when the child went on to run something other than
// `launcherName`, false when it could not be started or ended first (it is reaped).
// A child that succeeded is never waited for; it runs on once this process ends.
// The child gets one extra descriptor open for writing, which the launcher must
// close on its final exec (pkexec marks every descriptor above 2 close-on-exec):
// its closing tells a launcher that was through at once from one not yet started.
// A launcher that leaks it is seen by its name only, and must keep that name long
// enough to be seen.
bool startUntilReplaced(const std::vector<std::string>& arguments, const std::string& launcherName);

// True when this process has a controlling terminal that it can open.
bool hasControllingTerminal();

}  // namespace polkit
