#pragma once
// Internal: starting a program so that it outlives us and is nobody's child of ours,
// the way a session starts its dock.

#include "desktop/dock/QVProcessWatch_p.h"

#include <optional>
#include <string>
#include <string_view>

namespace QVPlankRestart::detail {

// Where `program` is on this process's PATH (the system's default path when PATH is
// unset), as execvp would find it, except that empty and relative entries are
// skipped: they would depend on the folder we happen to be in. "" when it is nowhere.
std::string findOnPath(std::string_view program);

// Starts the program at `path` (an absolute path) with this process's environment, in
// a session of its own, in "/", with /dev/null as its standard streams and no other
// descriptor of ours, as a grandchild whose parent has already ended. A watch on the
// started process, or nothing (with `error` in words) when it could not be started.
std::optional<ProcessWatch> startDetached(const std::string& path, std::string& error);

}  // namespace QVPlankRestart::detail
