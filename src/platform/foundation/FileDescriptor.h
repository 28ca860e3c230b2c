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

// The folder of a path that is about to be written or removed in. A symbolic link
// standing as the folder itself is not followed: the folder given is the one written
// into, not wherever a link planted in its place points.
FileDescriptor openFolderNotFollowingLink(const std::string& folderPath);

// Writes every byte, retrying short writes and interruptions. False on any error.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
// Reads to the end of the file, but never more than `maxLength` bytes; false on an
// error or when the file holds more than that.
bool readAll(int fd, std::size_t maxLength, std::vector<std::uint8_t>& bytes);
