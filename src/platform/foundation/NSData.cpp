/*
 * Loads regular files into shared immutable buffers and writes such a buffer back to disk. The two
 * readers differ only in how they open the file; one helper then checks and reads the open
 * descriptor. Writing either goes through the atomic replacement or overwrites the file in place,
 * where the old bytes are gone once the truncation succeeds.
 */
#include "platform/foundation/NSData.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSPathUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>

std::shared_ptr<NSData> NSData::dataWithBytes(std::vector<std::uint8_t> bytes)
{
    return std::make_shared<NSData>(std::move(bytes));
}

namespace {

// O_NONBLOCK: a FIFO or a device planted under the name must not hang the reader.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::shared_ptr<NSData> readRegularFile(const FileDescriptor& file, std::size_t maxLength)
{
    // A failed open arrives here as an empty descriptor, so both callers pass their result on
    // unchecked.
    if (!file) return nullptr;
    struct stat info {};
    // Type and size come from the open descriptor, so they describe the file that is read even if
    // its name is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (static_cast<std::uintmax_t>(info.st_size) > maxLength) return nullptr;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    if (!readAll(file.get(), maxLength, bytes)) return nullptr;
    return NSData::dataWithBytes(std::move(bytes));
}

}  // namespace

std::shared_ptr<NSData> NSData::dataWithContentsOfFile(const std::string& path, std::size_t maxLength)
{
    // c_str() ends at the first NUL, so a path holding one would open a different, shorter name.
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    return readRegularFile(FileDescriptor(::open(path.c_str(), kReadFlags)), maxLength);
}

std::shared_ptr<NSData> NSData::dataWithContentsOfFileInFolder(const std::string& folderPath, const std::string& name,
                                                               std::size_t maxLength)
{
    if (!isPlainFileName(name)) return nullptr;
    const FileDescriptor folder = openFolderNotFollowingLink(folderPath);
    if (!folder) return nullptr;
    return readRegularFile(FileDescriptor(::openat(folder.get(), name.c_str(), kReadFlags)), maxLength);
}

bool NSData::writeToFile(const std::string& path, bool atomically) const
{
    if (atomically) return NSWriteFileAtomically(path, bytes_);
    if (path.empty() || path.find('\0') != std::string::npos) return false;

    // O_NOFOLLOW: a link at the target, or in place of its folder, is refused rather
    // than written through; the file is truncated only once it is known to be a
    // regular file.
    auto [folderPath, name] = splitLastPathComponent(path);
    if (!isPlainFileName(name)) return false;
    FileDescriptor folder = openFolderNotFollowingLink(folderPath);
    if (!folder) return false;
    // The mode matters only for a file created here, less the umask; an existing one keeps its own
    // bits.
    FileDescriptor file(::openat(folder.get(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    if (!file) return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // close() is part of the result because some filesystems report a lost write only then.
    return ::ftruncate(file.get(), 0) == 0 && writeAll(file.get(), bytes_) && file.close();
}
