#pragma once
// Internal: an owning file descriptor and the two loops every caller of read/write
// needs (short transfers and EINTR).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes now and reports the result: on some filesystems a failed write only
    // shows up here.
    bool close()
    {
        int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

// The folder that every file operation in a caller's folder goes through: writes,
// removals, listings and the Trash sets' reads. A symbolic link standing as the folder
// itself is not followed, however the path is spelled: "dir/", "dir/.", "dir//",
// "./dir" and "x/../dir" all name "dir" and are refused alike when it is a link (the
// path is standardized first, see stringByStandardizingPath). Links in the folders
// above it are followed, as the system lays them out (/var/run, a linked home).
// Invalid (empty, or holding NUL) when the folder cannot be opened so.
FileDescriptor openFolderNotFollowingLink(const std::string& folderPath);

// Writes every byte, retrying short writes and interruptions. False on any error.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
// Reads to the end of the file, but never more than `maxLength` bytes; false on an
// error or when the file holds more than that.
bool readAll(int fd, std::size_t maxLength, std::vector<std::uint8_t>& bytes);
