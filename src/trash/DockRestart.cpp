#include "trash/DockRestart_p.h"

#include "trash/DockProcesses_p.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSItemRemoval.h"
#include "platform/foundation/NSProcess.h"
#include "platform/foundation/StepTrace.h"
#include "trash/QVSimpleTrashIcon.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <vector>

namespace QVDockRestart {
namespace {

// Every folder is entered through a descriptor of its parent with O_NOFOLLOW, so a
// link anywhere in the tree (or swapped in while the walk runs) is never entered:
// the process runs as the superuser and the tree belongs to every user.
FileDescriptor openFolderAt(int parent, const char* name)
{
    return FileDescriptor(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names are read in full before anything is removed: removing while reading
// may make readdir skip or repeat entries.
std::optional<std::vector<std::string>> namesInFolder(int folder)
{
    int fd = ::dup(folder);
    if (fd < 0) return std::nullopt;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(fd), ::closedir);
    if (!stream) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(stream.get());
        if (!entry) break;
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    if (errno != 0) return std::nullopt;
    return names;
}

void removeItemAt(int parent, const char* name, int depth)
{
    // Without AT_REMOVEDIR unlinkat removes files and links, never a link's target;
    // only a real folder refuses (EISDIR, or EPERM on some systems).
    if (::unlinkat(parent, name, 0) == 0) return;
    if ((errno != EISDIR && errno != EPERM) || depth >= kNSRemovalMaxDepth) return;
    FileDescriptor folder = openFolderAt(parent, name);
    if (!folder) return;
    if (auto names = namesInFolder(folder.get()))
        for (const std::string& child : *names) removeItemAt(folder.get(), child.c_str(), depth + 1);
    folder.reset();
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void purgeUserFolder(int userFolder)
{
    const std::string cacheName(kIconCacheName);
    if (FileDescriptor caches = openFolderAt(userFolder, std::string(kIconCacheFolder).c_str()))
        removeItemAt(caches.get(), cacheName.c_str(), 0);
    removeItemAt(userFolder, cacheName.c_str(), 0);
}

}  // namespace

void purgeIconCaches(const std::string& root)
{
    FileDescriptor rootFolder = openFolderNotFollowingLink(root);
    if (!rootFolder) return;
    auto firstLevel = namesInFolder(rootFolder.get());
    if (!firstLevel) return;
    for (const std::string& name1 : *firstLevel) {
        FileDescriptor folder1 = openFolderAt(rootFolder.get(), name1.c_str());
        if (!folder1) continue;
        auto secondLevel = namesInFolder(folder1.get());
        if (!secondLevel) continue;
        for (const std::string& name2 : *secondLevel)
            if (FileDescriptor folder2 = openFolderAt(folder1.get(), name2.c_str())) purgeUserFolder(folder2.get());
    }
}

std::string restartNecessaryServices(const std::string& root, const DockServices& services)
{
    purgeIconCaches(root);
    traceStep("caches-purged");
    services.endDocks();
    traceStep("dock-ended");
    std::string failure = services.startDock();
    traceStep("dock-opened");
    return failure;
}

DockServices systemDockServices()
{
    return {[] { (void)endDocks(dockOwners()); },
            [] {
                const std::string open = openPath();
                return startFailure(open, startDock(open));
            }};
}

}  // namespace QVDockRestart

void QVSimpleTrashIcon::restartNecessaryServices()
{
    const std::string failure =
        QVDockRestart::restartNecessaryServices(std::string(QVDockRestart::kIconCacheRoot),
                                                QVDockRestart::systemDockServices());
    if (!failure.empty()) NSLog("Trash Editor: " + failure);
}
