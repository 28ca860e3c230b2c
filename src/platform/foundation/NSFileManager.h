#pragma once
// File operations. None of them follows a symbolic link at the path it is given: a
// link is examined, listed or removed as a link.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct NSFileAttributes {
    std::optional<mode_t> posixPermissions;  // NSFilePosixPermissions
};

class NSFileManager {
public:
    static NSFileManager& defaultManager();

    // True when anything (a file, a folder, a link, even a dangling one) is at `path`.
    bool fileExistsAtPath(const std::string& path) const;
    // Creates the folder (and its missing parents when asked) with the given permission
    // bits, exactly (not masked by the umask). True when the folder exists afterwards.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                               const NSFileAttributes& attributes = {}) const;
    // The entries' names, hidden ones included, without "." and ".."; nullopt when
    // `path` is not a readable folder (a link to a folder is not listed).
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path) const;
    // Deletes a file, a link (not its target) or a folder with all its contents,
    // never leaving the folder it was given (a link standing as that folder is not
    // followed). False when nothing is there or something
    // could not be removed.
    bool removeItemAtPath(const std::string& path) const;
};
