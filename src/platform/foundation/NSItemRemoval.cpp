/*
 * Deletes one item and, for a folder, everything below it, deepest entries first. NSRemoveItem
 * opens the folder that holds the item; from there removeEntry and removeContents call each other,
 * one depth step per nested folder. A failure does not stop the work on sibling entries but makes
 * the final result false.
 */
#include "platform/foundation/NSItemRemoval.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSPathUtilities.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

namespace {

bool removeEntry(int parent, const char* name, int depth);

// The names are read first and removed afterwards: removing while reading may make
// readdir skip or repeat entries.
bool readNames(int folder, std::vector<std::string>& names)
{
    // closedir closes the descriptor it was given, while the caller still needs its own for
    // unlinkat, hence the duplicate.
    int fd = ::dup(folder);
    if (fd < 0) return false;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(fd), ::closedir);
    if (!stream) {
        ::close(fd);
        return false;
    }
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(stream.get());
        if (!entry) return errno == 0;
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
}

bool removeContents(int folder, int depth)
{
    std::vector<std::string> names;
    bool ok = readNames(folder, names);
    // removeEntry stands left of && so that it runs even after an earlier entry failed.
    for (const std::string& name : names) ok = removeEntry(folder, name.c_str(), depth) && ok;
    return ok;
}

bool removeEntry(int parent, const char* name, int depth)
{
    // unlinkat without AT_REMOVEDIR removes files and links (never their targets);
    // only a real folder makes it fail with EISDIR.
    if (::unlinkat(parent, name, 0) == 0) return true;
    // POSIX names EPERM for unlinking a folder; if something else caused it, O_DIRECTORY makes the
    // open below fail.
    if (errno != EISDIR && errno != EPERM) return false;
    // The named item has depth 0, so a folder at depth 255 is still entered, but folders inside
    // it, at depth 256, stay.
    if (depth >= kNSRemovalMaxDepth) return false;
    FileDescriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) return false;
    bool ok = removeContents(folder.get(), depth + 1);
    folder.reset();
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

}  // namespace

bool NSRemoveItem(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    auto [folderPath, name] = splitLastPathComponent(path);
    if (!isPlainFileName(name)) return false;
    FileDescriptor folder = openFolderNotFollowingLink(folderPath);
    if (!folder) return false;
    return removeEntry(folder.get(), name.c_str(), 0);
}
