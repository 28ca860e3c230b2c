/*
 * Turns a path or standard input into encoded bytes, and those into a decoded picture, handing
 * back failures as text instead of throwing for them. QVImageInputBytes holds either a private
 * mapping of a regular file or a buffer filled from the stream, and bytes() hides which.
 * QVImageReadPicture takes the bytes through the header check before it decodes, so the first
 * stage that fails supplies the message.
 */
#include "QVImageInput.h"

#include "platform/foundation/FileDescriptor.h"
#include "QVImageWords.h"
#include "platform/imageio/CGImageSource.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

namespace {

// O_NONBLOCK: a FIFO standing as the file must not hang the reader.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::string reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a folder";
    default: break;
    }
    // The system's wording starts with a capital, so its first letter is lowered to match the
    // fixed phrases above. The unsigned char cast matters because tolower is undefined for
    // negative values.
    std::string reason = std::strerror(error);
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

}  // namespace

// The source gives up its mapping, so that its destructor does not unmap pages the new object now
// uses.
QVImageInputBytes::QVImageInputBytes(QVImageInputBytes&& other) noexcept
    : error_(std::move(other.error_)),
      read_(std::move(other.read_)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappedLength_(std::exchange(other.mappedLength_, 0))
{
}

QVImageInputBytes::~QVImageInputBytes()
{
    if (mapping_) ::munmap(mapping_, mappedLength_);
}

std::span<const std::uint8_t> QVImageInputBytes::bytes() const
{
    // The span points into this object and is valid only while the object lives. With neither a
    // mapping nor buffered data it is empty.
    if (mapping_) return {static_cast<const std::uint8_t*>(mapping_), mappedLength_};
    return read_;
}

QVImageInputBytes QVImageInputBytes::read(const std::string& path, std::istream* in)
{
    QVImageInputBytes input;
    if (path == "-" && in) {
        // One byte above the maximum, so that input of exactly the maximum length can be told from
        // longer input. The loop may overshoot this by less than one chunk.
        const auto limit = static_cast<std::size_t>(kCGImageSourceMaxDataBytes) + 1;
        char chunk[64 * 1024];
        // The last read usually comes up short and sets the fail state while still delivering
        // bytes, so the loop goes by gcount and not by the stream's state.
        while (input.read_.size() < limit && in->read(chunk, sizeof chunk).gcount() > 0)
            input.read_.insert(input.read_.end(), chunk, chunk + in->gcount());
        if (in->bad()) input.error_ = "standard input cannot be read";
        else if (input.read_.empty()) input.error_ = "standard input is empty";
        return input;
    }
    // A zero byte inside the name would end it early in c_str(), and a different file would be
    // opened.
    if (path.empty() || path.find('\0') != std::string::npos) {
        input.error_ = "no such file";
        return input;
    }
    const FileDescriptor file(::open(path.c_str(), kReadFlags));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0) {
        input.error_ = reasonFor(errno);
        return input;
    }
    if (S_ISDIR(info.st_mode)) input.error_ = "is a folder";
    else if (!S_ISREG(info.st_mode)) input.error_ = "not a regular file";
    // An empty file returns here with no error and no mapping, because mmap refuses a length of
    // zero; its empty bytes are left for the header reader to judge.
    if (!input.error_.empty() || info.st_size == 0) return input;
    const auto length = static_cast<std::size_t>(info.st_size);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (mapping == MAP_FAILED) {
        input.error_ = reasonFor(errno);
        return input;
    }
    // From here the destructor owns the unmapping. The mapping stays valid after the descriptor is
    // closed.
    input.mapping_ = mapping;
    input.mappedLength_ = length;
    return input;
}

std::string QVImageHeaderProblem(const CGImageHeader& header)
{
    switch (header.status) {
    case CGImageHeaderStatus::readable: return {};
    case CGImageHeaderStatus::notAPicture: return "not a picture";
    case CGImageHeaderStatus::unsupportedFormat: return "unsupported format (" + std::string(header.formatName) + ")";
    case CGImageHeaderStatus::damaged: return "damaged " + std::string(header.formatName);
    case CGImageHeaderStatus::tooLarge:
        return "too large: " + std::to_string(header.pixelWidth) + " × " + std::to_string(header.pixelHeight) +
               " exceeds the limit of " + QVImageDecodeLimit();
    case CGImageHeaderStatus::dataTooLarge:
        return "too large: the file exceeds the limit of " + std::to_string(kCGImageSourceMaxDataBytes) + " bytes";
    }
    return "not a picture";
}

QVImagePicture QVImageReadPicture(const std::string& path, std::istream* in)
{
    const QVImageInputBytes input = QVImageInputBytes::read(path, in);
    if (!input.error().empty()) return {nullptr, input.error()};
    const CGImageHeader header = CGImageHeaderRead(input.bytes());
    if (std::string problem = QVImageHeaderProblem(header); !problem.empty()) return {nullptr, std::move(problem)};
    // NSData is built from a copy of the whole input, made only once the header has passed, so a
    // picture refused for its size never costs this memory.
    const NSData data(std::vector<std::uint8_t>(input.bytes().begin(), input.bytes().end()));
    std::shared_ptr<NSImage> image = NSImage::initWithData(data);
    if (!image) return {nullptr, "damaged " + std::string(header.formatName)};
    return {std::move(image), {}};
}
