#include "platform/foundation/NSAtomicWrite.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSPathUtilities.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>

namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kNameAttempts = 64;
// Keeps the temporary name within NAME_MAX whatever the target's name.
constexpr std::size_t kNameStemLength = 100;

mode_t modeOfReplacedFile(int folder, const std::string& name)
{
    struct stat existing {};
    if (::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 0777;
    return kNewFileMode;
}

std::string randomSuffix()
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t letters = sizeof alphabet - 1;
    std::string suffix(12, '0');
    // One system call for the whole name: setting up a std::random_device for each name
    // was 1.3 % of the Trash job's time in a memory filesystem. The name needs no
    // evenness, only to be hard to guess; O_EXCL keeps it unique.
    unsigned char bytes[12];
    if (::getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
        for (std::size_t i = 0; i < suffix.size(); ++i) suffix[i] = alphabet[bytes[i] % letters];
        return suffix;
    }
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, letters - 1);
    for (char& c : suffix) c = alphabet[pick(device)];
    return suffix;
}

bool fillAndFlush(int fd, mode_t mode, std::span<const std::uint8_t> bytes)
{
    // fchmod sets the bits exactly, whatever the umask.
    return ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
}

// A file with a name nobody else holds, made with O_EXCL so that nothing planted
// under that name (a link, a hard link, a file) is ever opened.
FileDescriptor createNamed(int folder, const std::string& name, std::string& temporaryName)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryName = NSAtomicTemporaryPrefix(name) + randomSuffix();
        int fd = ::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return FileDescriptor(fd);
        if (errno != EEXIST && errno != EINTR) break;
    }
    temporaryName.clear();
    return {};
}

// Gives a written unnamed file a fresh name; linkat never replaces an existing one.
bool linkUnnamed(int fd, int folder, const std::string& name, std::string& temporaryName)
{
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryName = NSAtomicTemporaryPrefix(name) + randomSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), folder, temporaryName.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST && errno != EINTR) break;
    }
    temporaryName.clear();
    return false;
}

enum class Outcome { written, failed, unsupported };

// The new bytes under a temporary name in `folder`, flushed. The file is handed back
// still open: closing it is left until after the rename, so that the moments in
// which a killed writer would leave the temporary name behind are as few as can be.
Outcome writeTemporary(int folder, const std::string& name, mode_t mode, std::span<const std::uint8_t> bytes,
                       NSAtomicTemporary kind, std::string& temporaryName, FileDescriptor& file)
{
    if (kind == NSAtomicTemporary::named) {
        file = createNamed(folder, name, temporaryName);
        if (!file) return Outcome::failed;
        if (fillAndFlush(file.get(), mode, bytes)) return Outcome::written;
        const int error = errno;
        ::unlinkat(folder, temporaryName.c_str(), 0);
        errno = error;
        return Outcome::failed;
    }
    file = FileDescriptor(::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600));
    if (!file) {
        bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return unsupported ? Outcome::unsupported : Outcome::failed;
    }
    if (!fillAndFlush(file.get(), mode, bytes)) return Outcome::failed;
    // Without /proc the file cannot be named; the named road still works.
    if (!linkUnnamed(file.get(), folder, name, temporaryName)) return Outcome::unsupported;
    return Outcome::written;
}

bool flushFolder(int folder)
{
    // Some filesystems cannot flush a folder; the rename is then as durable as they allow.
    return ::fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
}

// A writer killed between naming its temporary file and renaming it over the target
// leaves that name behind, and no system call closes the gap. The next write of the
// same file sweeps such leftovers away: only regular files of this user with no other
// link, never what somebody else planted, never a folder, never through a link.
void removeLeftoverTemporaries(int folder, const std::string& name)
{
    const std::string prefix = NSAtomicTemporaryPrefix(name);
    int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), ::closedir);
    if (!entries) {
        ::close(listing);
        return;
    }
    const uid_t self = ::geteuid();
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!std::string_view(entry->d_name).starts_with(prefix)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == self && info.st_nlink == 1) ::unlinkat(folder, entry->d_name, 0);
    }
}

thread_local NSWriteFailure lastFailure;

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, NSAtomicTemporary temporary,
                         NSAtomicFolderFlush folderFlush)
{
    auto [folderPath, name] = splitLastPathComponent(path);
    if (!isPlainFileName(name) || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    FileDescriptor folder = openFolderNotFollowingLink(folderPath);
    if (!folder) return false;

    removeLeftoverTemporaries(folder.get(), name);
    mode_t mode = modeOfReplacedFile(folder.get(), name);
    std::string temporaryName;
    FileDescriptor file;
    NSAtomicTemporary kind = temporary == NSAtomicTemporary::named ? temporary : NSAtomicTemporary::unnamed;
    Outcome outcome = writeTemporary(folder.get(), name, mode, bytes, kind, temporaryName, file);
    if (outcome == Outcome::unsupported && temporary == NSAtomicTemporary::automatic)
        outcome = writeTemporary(folder.get(), name, mode, bytes, NSAtomicTemporary::named, temporaryName, file);
    if (outcome != Outcome::written) return false;

    // rename() replaces whatever name is at the target, a symbolic link included,
    // without following it.
    if (::renameat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), temporaryName.c_str(), 0);
        errno = error;
        return false;
    }
    // The bytes were flushed before the rename; a close that still fails reports a
    // write the filesystem lost, with the new name already in place.
    return file.close() && (folderFlush == NSAtomicFolderFlush::byCaller || flushFolder(folder.get()));
}

}  // namespace

NSWriteFailure NSLastWriteFailure()
{
    return lastFailure;
}

void NSClearLastWriteFailure()
{
    lastFailure = {};
}

std::string NSAtomicTemporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, kNameStemLength) + ".qvtmp-";
}

bool NSWriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           NSAtomicTemporary temporary, NSAtomicFolderFlush folderFlush)
{
    if (writeFileAtomically(path, bytes, temporary, folderFlush)) return true;
    // Every failing step leaves its errno; a step that fails without one is an I/O error.
    lastFailure = {path, errno != 0 ? errno : EIO};
    return false;
}

bool NSFlushFolder(const std::string& folderPath)
{
    const FileDescriptor folder = openFolderNotFollowingLink(folderPath);
    return folder && flushFolder(folder.get());
}
