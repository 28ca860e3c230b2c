#pragma once
// The words of the `qvimage` command line. Each group of operations registers its own
// table from its own file, so that the parser and main() never list them.
//
//   qvimage COMMAND ARGUMENTS...             (info, pixel, trash-read, ...)
//   qvimage INPUT STEP ARGUMENTS... OUTPUT   (resize W H, copy, crop X Y W H, ...)
// with the options (QVImageOptions.h) anywhere on the line.
//
// Exit statuses: 0 success; 1 an unreadable input or an output that cannot be
// written (or a command's own failure); 2 a usage error; 3 a precondition failure of
// the library.

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "QVImageOptions.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/imageio/CGImageSource.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr int kQVImageExitSuccess = 0;
inline constexpr int kQVImageExitFileError = 1;
inline constexpr int kQVImageExitUsage = 2;
inline constexpr int kQVImageExitPrecondition = 3;

// A word or number that does not parse; the parser turns it into exit status 2.
class QVImageUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A step that cannot give its result ("too large: ..."), found before the library is
// asked, so that no internal line reaches the user; the pipeline writes nothing and
// exits with status 1.
class QVImageStepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every message of the tool: "qvimage: SUBJECT: PROBLEM", or "qvimage: PROBLEM" when
// the subject is empty, one line on `err`.
void QVImageReport(std::ostream& err, std::string_view subject, std::string_view problem);

// One step of the INPUT ... OUTPUT pipeline.
struct QVImageStep {
    std::string_view name;       // "resize"
    std::string_view arguments;  // "W H"
    std::string_view summary;    // one line of --help
    std::size_t argumentCount;
    // Checks the argument words; throws QVImageUsageError. Runs before any file is read.
    void (*check)(std::span<const std::string> arguments);
    // Applies the step to the rep, which it may replace (copy, cropped, rotated).
    void (*apply)(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments);
};

// What a command runs with: the standard streams (`in` is read for an INPUT of "-",
// `out` takes results, `err` messages) and the options of the line.
struct QVImageContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    QVImageOptions options;
};

// A command that stands instead of the pipeline.
struct QVImageCommand {
    std::string_view name;       // "info"
    std::string_view arguments;  // "FILE..."
    std::string_view summary;
    // Runs with the words after the command's name and returns the exit status;
    // throws QVImageUsageError for a usage error.
    int (*run)(std::span<const std::string> arguments, QVImageContext& context);
};

void QVImageRegisterSteps(std::span<const QVImageStep> steps);
void QVImageRegisterCommands(std::span<const QVImageCommand> commands);
const QVImageStep* QVImageFindStep(std::string_view name);
const QVImageCommand* QVImageFindCommand(std::string_view name);

// Registers a file's table at start-up: QVIMAGE_REGISTER_STEPS(kCropSteps);
#define QVIMAGE_REGISTER_STEPS(table) \
    [[maybe_unused]] static const bool qvimageStepsRegistered = (QVImageRegisterSteps(table), true)
#define QVIMAGE_REGISTER_COMMANDS(table) \
    [[maybe_unused]] static const bool qvimageCommandsRegistered = (QVImageRegisterCommands(table), true)

// The pixel limits of the library, named in messages: what a picture may measure to be
// decoded, and what any bitmap (a resized or turned one) may measure.
inline constexpr std::int64_t kQVImageDecodePixelLimit = kCGImageSourceMaxPixelBytes / 4;
inline constexpr std::int64_t kQVImageBitmapPixelLimit = kCGMaxBitmapBytes / 4;
std::string QVImageDecodeLimit();  // "8192 × 8192 (67108864 pixels)"
std::string QVImageBitmapLimit();  // "536870911 pixels (about 23170 × 23170)"
// Throws QVImageStepError ("too large: W × H exceeds the limit of ...") for a bitmap
// of `width` × `height` (rounded, as the library rounds) that no bitmap can have.
void QVImageCheckBitmapSize(double width, double height);

// Argument words: a finite decimal number, or a whole number; QVImageUsageError otherwise.
double QVImageParseNumber(const std::string& word);
std::int64_t QVImageParseInteger(const std::string& word);

// The whole command line after the program's name: a command, --help, --version or
// the pipeline. Returns the exit status; messages go to `err`, results (and an OUTPUT
// of "-") to `out`; an INPUT of "-" is read from `in`.
int QVImageRun(std::span<const std::string> words, std::istream& in, std::ostream& out, std::ostream& err);
// The usage text, built from every registered table; the synopsis is its first part.
void QVImageWriteUsage(std::ostream& out);
void QVImageWriteSynopsis(std::ostream& out);
