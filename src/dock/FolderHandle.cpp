/*
 * Owns a folder descriptor and does its file work relative to it. openPath starts from a path, and
 * the child methods go down one component at a time, each returning a handle with its own
 * descriptor. Names are checked before use so that they cannot lead out of the folder. Failures
 * come back as nullopt or false, not as exceptions.
 */
#include "dock/FolderHandle.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A slash or ".." would leave the folder, and an embedded NUL would cut the name short once passed
// as a C string.
bool isOneComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    // write may take only part of the data, so the loop goes on with the rest. A result of 0
    // counts as failure, which keeps it from spinning.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// Process id and counter keep writers in different processes or threads apart, as in
// ".name.123.0.tmp".
std::string temporaryName(std::string_view name)
{
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    (void)std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter++);
    return "." + std::string(name) + suffix;
}

}  // namespace

std::optional<FolderHandle> FolderHandle::openPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return FolderHandle(fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    // The old descriptor passes to `other`, whose destructor closes it.
    std::swap(fd_, other.fd_);
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FolderHandle> FolderHandle::openChild(std::string_view name) const
{
    if (!isOneComponent(name)) return std::nullopt;
    const int fd = ::openat(fd_, std::string(name).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::openOrCreateChild(std::string_view name, mode_t mode) const
{
    if (!isOneComponent(name)) return std::nullopt;
    // mkdirat never follows a link at `name`; losing a race to another creator is fine.
    if (::mkdirat(fd_, std::string(name).c_str(), mode) != 0 && errno != EEXIST) return std::nullopt;
    // Opening through openChild also checks an entry that already existed: a link or plain file
    // fails here. Such a folder keeps its own mode, so callers that care must check it.
    return openChild(name);
}

std::optional<std::vector<std::uint8_t>> FolderHandle::readFile(std::string_view name,
                                                                std::size_t maxBytes, Links links) const
{
    if (!isOneComponent(name)) return std::nullopt;
    // O_NONBLOCK: a FIFO put in place of a file must not hang the reader.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::openat(fd_, std::string(name).c_str(), flags);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> result;
    struct stat info {};
    // Checked on the open descriptor, so the answer concerns the very file being read. The sign
    // test precedes the cast, which would turn a negative size into a huge one.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<std::size_t>(info.st_size) <= maxBytes) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // A file that changed length while it was read is not trusted.
        std::uint8_t extra = 0;
        // An empty file passes too and gives an empty vector, not nullopt.
        if (done == bytes.size() && ::read(fd, &extra, 1) == 0) result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

bool FolderHandle::writeFileAtomically(std::string_view name, std::span<const std::uint8_t> bytes) const
{
    if (!isOneComponent(name)) return false;
    const std::string temporary = temporaryName(name);
    const int fd = ::openat(fd_, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Flushed before the rename, so the name does not come to point at data still unwritten.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::renameat(fd_, temporary.c_str(), fd_, std::string(name).c_str()) == 0;
    if (!ok) ::unlinkat(fd_, temporary.c_str(), 0);
    return ok;
}

uid_t FolderHandle::ownerID() const
{
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? info.st_uid : static_cast<uid_t>(-1);
}

mode_t FolderHandle::permissions() const
{
    struct stat info {};
    // The mask drops the file type bits: 040755 becomes 0755.
    return ::fstat(fd_, &info) == 0 ? (info.st_mode & 07777) : 0;
}
