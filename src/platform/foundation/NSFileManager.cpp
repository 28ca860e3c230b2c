/*
 * Tests, creates, lists and removes items by path through one shared object that holds no state.
 * Creation works from the outermost missing parent inwards, makes each folder relative to its open
 * parent, and ends by checking that a folder stands there. Listing opens the folder without
 * following a link, and removal is handed to NSRemoveItem.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSItemRemoval.h"
#include "platform/foundation/NSPathUtilities.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Uses stat, so a link to a folder counts as a folder here, unlike the lstat in fileExistsAtPath.
bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Trailing "/" would make the kernel follow a link at the last component.
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Makes one folder; the permission bits, when given, are set through a descriptor of
// the new folder itself, so a name swapped in between cannot receive them.
bool makeFolder(const std::string& path, const std::optional<mode_t>& permissions)
{
    auto [parentPath, name] = splitLastPathComponent(path);
    if (!isPlainFileName(name)) return false;
    FileDescriptor parent(::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) return false;
    // 0700 keeps the new folder closed to others until fchmod sets the requested bits. EEXIST
    // counts as success because another process may have made the folder first;
    // createDirectoryAtPath then checks that it is one.
    if (::mkdirat(parent.get(), name.c_str(), permissions ? 0700 : 0777) != 0) return errno == EEXIST;
    if (!permissions) return true;
    FileDescriptor folder(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folder && ::fchmod(folder.get(), *permissions & 07777) == 0;
}

}  // namespace

NSFileManager& NSFileManager::defaultManager()
{
    static NSFileManager manager;
    return manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path) const
{
    struct stat info {};
    return path.find('\0') == std::string::npos && ::lstat(path.c_str(), &info) == 0;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          const NSFileAttributes& attributes) const
{
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::string target = withoutTrailingSlashes(path);
    if (withIntermediateDirectories) {
        auto [parent, name] = splitLastPathComponent(target);
        // With only "a" present, "a/b/c" recurses once to make "a/b", with the same attributes,
        // before "c" is made.
        if (!name.empty() && !isFolder(parent) && !createDirectoryAtPath(parent, true, attributes)) return false;
    }
    if (!isFolder(target) && !makeFolder(target, attributes.posixPermissions)) return false;
    return isFolder(target);
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(const std::string& path) const
{
    // release() gives up ownership because fdopendir takes the descriptor over; only when that
    // fails must it be closed by hand.
    int fd = openFolderNotFollowingLink(path).release();
    if (fd < 0) return std::nullopt;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(fd), ::closedir);
    if (!folder) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error. Clearing errno before each call
        // tells them apart, and after an error the names read so far are dropped.
        errno = 0;
        dirent* entry = ::readdir(folder.get());
        if (!entry) break;
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    if (errno != 0) return std::nullopt;
    return names;
}

bool NSFileManager::removeItemAtPath(const std::string& path) const
{
    return NSRemoveItem(path);
}
