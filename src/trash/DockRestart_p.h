#pragma once
// Internal: the Dock restart with its outside dependencies passed in, so tests can run
// the walk on a folder of their own and see the two halves without running them.

#include <functional>
#include <string>
#include <string_view>

namespace QVDockRestart {

inline constexpr std::string_view kIconCacheRoot = "/var/folders";
// Relative to each folder two levels below the root, deleted in this order.
inline constexpr std::string_view kIconCacheFolder = "C";
inline constexpr std::string_view kIconCacheName = "com.apple.dock.iconcache";
// The two halves of the restart: ending the Docks, then starting the Dock; the start
// gives its failure in words, or nothing when the Dock started.
struct DockServices {
    std::function<void()> endDocks;
    std::function<std::string()> startDock;
};

// Deletes "C/com.apple.dock.iconcache" and then "com.apple.dock.iconcache" in every
// folder two levels below `root`. No symbolic link is followed at any level: a link
// in place of `root`, of a folder on the way or of "C" ends that branch, and a link
// in place of a cache item is removed as a link. Nothing else is deleted. Failures
// are passed over.
void purgeIconCaches(const std::string& root);

// purgeIconCaches(root), then both halves, always both, in order, each waited for; the
// start's failure, or nothing.
std::string restartNecessaryServices(const std::string& root, const DockServices& services);
// The halves as the editor runs them: ending the Docks of dockOwners(), starting the
// Dock through openPath() (DockProcesses_p.h).
DockServices systemDockServices();

}  // namespace QVDockRestart
