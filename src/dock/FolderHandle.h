#pragma once
// A folder held open by descriptor. Everything read or written through it stays inside
// that very folder even when a name on its path is swapped for a symbolic link
// meanwhile, which matters for folders that other users can write into.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class FolderHandle {
public:
    // The folder at `path` (which may pass through links: it is the caller's own path);
    // nullopt when it is no folder or cannot be opened.
    static std::optional<FolderHandle> openPath(const std::string& path);

    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle();

    // The subfolder `name` (one path component, never a link); nullopt when missing.
    std::optional<FolderHandle> openChild(std::string_view name) const;
    // The same, made with `mode` first when nothing is at `name`.
    std::optional<FolderHandle> openOrCreateChild(std::string_view name, mode_t mode) const;

    enum class Links { refuse, follow };
    // The regular file `name`, at most `maxBytes` long; a link at `name` is refused
    // unless `links` says to follow it.
    std::optional<std::vector<std::uint8_t>> readFile(std::string_view name, std::size_t maxBytes,
                                                      Links links = Links::refuse) const;
    // Replaces `name` with `bytes` as a whole: a fresh temporary file in this folder is
    // written, flushed and renamed over it; a link at `name` is replaced, never
    // followed. On failure `name` is as it was and no temporary file is left.
    bool writeFileAtomically(std::string_view name, std::span<const std::uint8_t> bytes) const;

    uid_t ownerID() const;
    mode_t permissions() const;  // the permission bits, 0 when they cannot be read

private:
    explicit FolderHandle(int fd) : fd_(fd) {}
    int fd_ = -1;
};
