/*
 * Decides how a result will be written, then encodes and writes it. QVImagePlanOutput settles
 * format, quality, compression and target from the output's name and the options, throwing
 * QVImageUsageError for combinations that do not fit. QVImageWriteOutput carries out that plan and
 * returns a reason, empty on success. It must be given the same output name the plan was made
 * from, since the plan's target was derived from that name.
 */
#include "QVImageOutput.h"

#include "QVImageWords.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/imageio/CGImageEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct FormatName {
    std::string_view name;  // an extension, or a --format value
    QVImageOutputFormat format;
};

// Names must be lowercase here: formatNamed lowers the word it looks up but not the entries.
constexpr std::array kFormatNames{
    FormatName{"png", QVImageOutputFormat::png},   FormatName{"tif", QVImageOutputFormat::tiff},
    FormatName{"tiff", QVImageOutputFormat::tiff}, FormatName{"jpg", QVImageOutputFormat::jpeg},
    FormatName{"jpeg", QVImageOutputFormat::jpeg}, FormatName{"webp", QVImageOutputFormat::webp},
};

std::string lowercase(std::string word)
{
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

// Finds "JPG" and "jpg" alike. The result points into the constant table, so nobody frees it, and
// it is null for an unknown or empty name.
const FormatName* formatNamed(const std::string& name)
{
    const std::string lower = lowercase(name);
    for (const FormatName& entry : kFormatNames)
        if (entry.name == lower) return &entry;
    return nullptr;
}

// The extension of the last path component; empty when it has none.
std::string extensionOf(const std::string& path)
{
    // Without a slash, npos + 1 wraps round to 0 and the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".png" gives nothing, "a.b.png" gives
    // "png", and "a." gives an empty string.
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

bool isLossy(QVImageOutputFormat format)
{
    return format == QVImageOutputFormat::jpeg || format == QVImageOutputFormat::webp;
}

// An empty vector stands for failure, whichever encoder ran; the caller turns it into a message.
// Only TIFF uses the plan's compression, and only JPEG and WebP its quality.
std::vector<std::uint8_t> encode(const NSBitmapImageRep& bitmap, const QVImageOutputPlan& plan)
{
    switch (plan.format) {
    case QVImageOutputFormat::png: {
        const std::shared_ptr<NSData> png = bitmap.representationUsingType(NSPNGFileType);
        return png ? std::vector<std::uint8_t>(png->bytes().begin(), png->bytes().end()) : std::vector<std::uint8_t>{};
    }
    case QVImageOutputFormat::tiff: {
        // The TIFF encoder takes a list of pages; this is a list of one, viewing the local
        // variable for the length of the call.
        const CGImageRef page = bitmap.CGImage();
        return CGImageEncodeTIFF(std::span<const CGImageRef>(&page, 1), plan.compression);
    }
    case QVImageOutputFormat::jpeg: return CGImageEncodeJPEG(bitmap.CGImage(), plan.quality);
    case QVImageOutputFormat::webp: return CGImageEncodeWebP(bitmap.CGImage(), plan.quality);
    }
    return {};
}

// Asked before encoding, so that an oversized picture is reported with the format's limit instead
// of the general "cannot be encoded". The longer side decides, and PNG and TIFF have no limit
// here.
std::string sideLimitProblem(const NSBitmapImageRep& bitmap, QVImageOutputFormat format)
{
    const std::size_t side = std::max(bitmap.pixelsWide(), bitmap.pixelsHigh());
    if (format == QVImageOutputFormat::jpeg && side > kCGImageEncodingMaxJPEGSide)
        return "JPEG holds at most " + std::to_string(kCGImageEncodingMaxJPEGSide) + " pixels a side";
    if (format == QVImageOutputFormat::webp && side > kCGImageEncodingMaxWebPSide)
        return "WebP holds at most " + std::to_string(kCGImageEncodingMaxWebPSide) + " pixels a side";
    return {};
}

CGImageTIFFCompression compressionNamed(const std::string& name)
{
    const std::string lower = lowercase(name);
    if (lower == "none") return CGImageTIFFCompression::none;
    if (lower == "deflate") return CGImageTIFFCompression::deflate;
    if (lower == "lzw") return CGImageTIFFCompression::lzw;
    throw QVImageUsageError("--compression " + name + " is not none, deflate or lzw");
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Standard output by another name is the `out` stream itself, so that output
// redirected into a file lands where the shell put its offset. Any other device, FIFO
// or descriptor path is written in place: replacing it through a temporary file and a
// rename would put a regular file where the device was.
QVImageOutputTarget targetOf(const std::string& output)
{
    if (output == "-" || output == "/dev/stdout" || output == "/dev/fd/1" || output == "/proc/self/fd/1")
        return QVImageOutputTarget::standardOutput;
    // Judged by name alone, so a missing path under these folders is still a stream, and
    // writeInPlace then reports it as "no such file".
    if (startsWith(output, "/dev/") || startsWith(output, "/proc/")) return QVImageOutputTarget::stream;
    struct stat info {};
    // stat follows symbolic links, so a link to a device counts as the device. A path that does
    // not exist yet is an ordinary file to be created, and a folder is also left to the file
    // route, where the failed write is explained as "is a folder".
    if (::stat(output.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return QVImageOutputTarget::stream;
    return QVImageOutputTarget::file;
}

std::string writeInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // No O_CREAT: a stream target that is gone is not made a file; no O_TRUNC: a
    // device has nothing to truncate.
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!file) return errno == ENOENT ? "no such file" : errno == EACCES ? "permission denied" : std::strerror(errno);
    std::size_t written = 0;
    // One write may take only part of the data, as pipes often do, so the loop resumes at the
    // first unwritten byte. An interrupted call is repeated; a result of zero counts as failure,
    // since retrying it could loop for ever.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "write failed";
        written += static_cast<std::size_t>(n);
    }
    return {};
}

// The atomic write says only that it failed; the likely reasons are looked up after.
std::string whyNotWritten(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "is a folder";
    std::string folder = splitLastPathComponent(path).folder;
    // A bare file name has no folder part and is written to the current directory.
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "no such folder";
    if (::access(folder.c_str(), W_OK) != 0) return "permission denied";
    // Reached when folder and permissions look fine, for example on a full disk.
    return "cannot be written";
}

}  // namespace

// The format has to be settled first, because whether --quality and --compression are allowed
// depends on it.
QVImageOutputPlan QVImagePlanOutput(const std::string& output, const QVImageOptions& options)
{
    const QVImageOutputTarget target = targetOf(output);
    // May be null here: "out.gif" and "/dev/stdout" both find nothing, and the branches below
    // treat the two differently.
    const FormatName* chosen = formatNamed(extensionOf(output));
    // A recognised extension decides the format even for a stream, so a FIFO called "pipe.png"
    // gets PNG and refuses --format. A stream without one takes --format, or PNG by default.
    if (target == QVImageOutputTarget::file || (chosen && output != "-")) {
        if (options.format)
            throw QVImageUsageError("--format is for an OUTPUT of \"-\" or a device; a file's format follows its "
                                    "extension");
        if (!chosen)
            throw QVImageUsageError("OUTPUT " + output + " does not end in .png, .tif, .tiff, .jpg, .jpeg or .webp");
    } else {
        chosen = formatNamed(options.format.value_or("png"));
        // Dereferencing the option holds because the default "png" is in the table: a failed
        // lookup means that --format was given.
        if (!chosen) throw QVImageUsageError("--format " + *options.format + " is not png, tiff, jpeg or webp");
    }
    if (options.quality && !isLossy(chosen->format))
        throw QVImageUsageError("--quality is for JPEG and WebP output");
    // Quality and compression are filled in for every format, and encode reads just the one that
    // applies.
    QVImageOutputPlan plan{chosen->format, options.quality.value_or(kQVImageDefaultQuality),
                           CGImageTIFFCompression::deflate, target};
    if (options.compression) {
        if (chosen->format != QVImageOutputFormat::tiff) throw QVImageUsageError("--compression is for TIFF output");
        plan.compression = compressionNamed(*options.compression);
    }
    return plan;
}

std::string QVImageWriteOutput(const QVImageBitmapRep& rep, const std::string& output, const QVImageOutputPlan& plan,
                               std::ostream& out)
{
    const std::shared_ptr<NSImage> picture = rep.image();
    if (!picture || picture->representations().empty()) return "no bitmap to write";
    const NSBitmapImageRep& bitmap = *picture->representations().front();
    if (std::string problem = sideLimitProblem(bitmap, plan.format); !problem.empty()) return problem;
    // The whole file is encoded in memory before the target is touched, so a failure up to this
    // point leaves an existing output as it was.
    const std::vector<std::uint8_t> bytes = encode(bitmap, plan);
    if (bytes.empty()) return "cannot be encoded";
    switch (plan.target) {
    case QVImageOutputTarget::standardOutput:
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out errors that buffering would otherwise hide until
        // after success had been reported.
        out.flush();
        return out ? std::string() : "write failed";
    case QVImageOutputTarget::stream: return writeInPlace(output, bytes);
    case QVImageOutputTarget::file: break;
    }
    // The reason is looked up only after the write has failed, so it describes the path as it
    // stands then.
    if (!NSData(bytes).writeToFile(output, true)) return whyNotWritten(output);
    return {};
}
