#pragma once
// Internal: the Dock restart with its two outside dependencies passed in, so tests can
// run the walk on a folder of their own and see the commands without running them.

#include <functional>
#include <string>
#include <string_view>

namespace QVDockRestart {

inline constexpr std::string_view kIconCacheRoot = "/var/folders";
// Relative to each folder two levels below the root, deleted in this order.
inline constexpr std::string_view kIconCacheFolder = "C";
inline constexpr std::string_view kIconCacheName = "com.apple.dock.iconcache";
inline constexpr std::string_view kEndDockCommand = "killall Dock";
inline constexpr std::string_view kStartDockCommand = "open /System/Library/CoreServices/Dock.app";

// Runs one command line through the shell and waits for it; the exit status.
using CommandRunner = std::function<int(const std::string&)>;

// Deletes "C/com.apple.dock.iconcache" and then "com.apple.dock.iconcache" in every
// folder two levels below `root`. No symbolic link is followed at any level: a link
// in place of `root`, of a folder on the way or of "C" ends that branch, and a link
// in place of a cache item is removed as a link. Nothing else is deleted. Failures
// are passed over.
void purgeIconCaches(const std::string& root);

// purgeIconCaches(root), then the two Dock commands through `runCommand`, always
// both, in order, each waited for; their statuses are ignored.
void restartNecessaryServices(const std::string& root, const CommandRunner& runCommand);

}  // namespace QVDockRestart
