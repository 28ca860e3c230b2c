#include "platform/foundation/FileDescriptor.h"

#include "platform/foundation/NSPathUtilities.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;  // no progress would loop forever
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool readAll(int fd, std::size_t maxLength, std::vector<std::uint8_t>& bytes)
{
    constexpr std::size_t chunk = std::size_t{64} * 1024;
    for (;;) {
        std::size_t have = bytes.size();
        // One byte beyond the limit is enough to tell that the file is too long.
        std::size_t room = std::min(chunk, maxLength - std::min(maxLength, have) + 1);
        bytes.resize(have + room);
        ssize_t got = ::read(fd, bytes.data() + have, room);
        if (got < 0) {
            bytes.resize(have);
            if (errno == EINTR) continue;
            return false;
        }
        bytes.resize(have + static_cast<std::size_t>(got));
        if (bytes.size() > maxLength) return false;
        if (got == 0) return true;
    }
}

FileDescriptor openFolderNotFollowingLink(const std::string& folderPath)
{
    if (folderPath.find('\0') != std::string::npos) return {};
    // O_NOFOLLOW looks only at the last component, and the kernel resolves a name
    // before "/", "/." or "/.." as a folder, through any link. Standardized, the
    // folder's own name is the last component, where O_NOFOLLOW sees it.
    const std::string path = stringByStandardizingPath(folderPath);
    if (path.empty()) return {};
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}
