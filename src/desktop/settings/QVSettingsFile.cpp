/*
 * Reads, replaces and removes small files for the settings code, and finds the folders they live
 * in. Results come back as a return value with `error` in words, and a missing file is kept apart
 * from a failure, so that callers can treat it as an empty text. The reader also serves files
 * under /proc.
 */
#include "desktop/settings/QVSettingsFile_p.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSAtomicWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

std::string failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

}  // namespace

QVFileRead QVReadSettingsFile(const std::string& path, std::string& bytes, std::string& error)
{
    // Non-blocking, so that a FIFO put in the file's place cannot hang the tool.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) {
        if (errno == ENOENT) return QVFileRead::missing;
        error = failure("cannot open", path, errno);
        return QVFileRead::failed;
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the file that passes this check is the one
    // read below even if the path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return QVFileRead::failed;
    }
    std::vector<std::uint8_t> content;
    // The bound is enforced while reading, not by the size from fstat: files under /proc report a
    // size of 0 although they have content.
    if (!readAll(file.get(), kQVSettingsFileMaxLength, content)) {
        // The shift turns bytes into KiB: 1048576 >> 10 is 1024.
        error = "cannot read " + path + " (unreadable, or larger than " +
                std::to_string(kQVSettingsFileMaxLength >> 10) + " KiB)";
        return QVFileRead::failed;
    }
    // `bytes` is assigned on success alone; after `missing` or `failed` it still holds what the
    // caller put in.
    bytes.assign(content.begin(), content.end());
    return QVFileRead::read;
}

bool QVWriteSettingsFile(const std::string& path, const std::string& bytes, std::string& error)
{
    std::error_code made;
    // A folder that exists already is no error here, and the error_code overload reports failures
    // without throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    if (made) {
        error = "cannot make the folder of " + path + ": " + made.message();
        return false;
    }
    // Cleared first, so that the error reported below belongs to this write and not to an earlier
    // one.
    NSClearLastWriteFailure();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (NSWriteFileAtomically(path, {data, bytes.size()})) return true;
    error = failure("cannot write", path, NSLastWriteFailure().error);
    return false;
}

bool QVRemoveSettingsFile(const std::string& path, std::string& error)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = failure("cannot remove", path, errno);
    return false;
}

std::string QVUserFolder(const char* variable, const char* homeSubfolder)
{
    const char* set = variable ? std::getenv(variable) : nullptr;
    // A relative value is passed over like an unset one. With HOME=/home/u and the subfolder
    // ".config", the value "/x" gives "/x", while "x" gives "/home/u/.config".
    if (set && set[0] == '/') return set;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/" + homeSubfolder;
}
