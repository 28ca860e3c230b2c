#pragma once
// An immutable byte buffer.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class NSData {
public:
    static std::shared_ptr<NSData> dataWithBytes(std::vector<std::uint8_t> bytes);
    // The whole file, or null when it cannot be read or is larger than `maxLength`.
    static std::shared_ptr<NSData> dataWithContentsOfFile(const std::string& path,
                                                          std::size_t maxLength = std::size_t{1} << 28);
    // The file `name` (one plain name) of the folder, the folder opened as the writes
    // open theirs: null when a link stands as the folder, whatever the spelling of
    // `folderPath`. A link at `name` itself is followed.
    static std::shared_ptr<NSData> dataWithContentsOfFileInFolder(const std::string& folderPath,
                                                                  const std::string& name,
                                                                  std::size_t maxLength = std::size_t{1} << 28);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t length() const { return bytes_.size(); }

    // Writes the bytes to `path`. Atomically: a temporary file made exclusively in the
    // target's folder is written, flushed and renamed over the target, so the target
    // is either wholly replaced or left as it was, and no temporary file remains. The
    // target is never followed if it is a symbolic link; it is replaced by a regular
    // file. A link standing as the target's folder is not written through either.
    // False on any failure.
    bool writeToFile(const std::string& path, bool atomically) const;

    explicit NSData(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

private:
    std::vector<std::uint8_t> bytes_;
};
