/*
 * Runs a command line from its words to an exit status, using tables of steps and commands that
 * other files register during static initialisation. QVImageRun separates options from operands
 * and hands both to dispatch, which prints help or the version, runs a command whose name is the
 * first operand, or falls through to the pipeline. The pipeline is planned whole, then one bitmap
 * rep is read, passed through the steps in order and written at the end. Usage errors and library
 * precondition failures travel as exceptions to QVImageRun, while refusals by a step become a
 * message and status 1 inside the pipeline.
 */
#include "QVImageWords.h"

#include "QVImageInput.h"
#include "QVImageOutput.h"
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

// Function-local, so that a table registered from another file's static initialiser
// never finds the list not yet constructed.
std::vector<const QVImageStep*>& stepRegistry()
{
    static std::vector<const QVImageStep*> steps;
    return steps;
}

std::vector<const QVImageCommand*>& commandRegistry()
{
    static std::vector<const QVImageCommand*> commands;
    return commands;
}

constexpr std::string_view kHelpWord = "--help";
constexpr std::string_view kVersion = QVIMAGE_VERSION;

// Two tables giving one word would make the command line mean whatever was linked
// first; that is a build fault, stopped before main() runs.
[[noreturn]] void refuseDuplicate(std::string_view name)
{
    (void)std::fprintf(stderr, "qvimage: the word \"%.*s\" is registered twice\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

// Steps and commands share one set of names, so both lists are searched whichever kind is being
// registered.
bool nameTaken(std::string_view name)
{
    return name == kHelpWord || QVImageFindStep(name) || QVImageFindCommand(name);
}

// Registration order follows the static initialisation of separate files, which the language
// leaves open, so listings are sorted to come out the same in each build. The sort works on a copy
// and leaves the registry as it was.
template <class Entry>
std::vector<const Entry*> sortedByName(const std::vector<const Entry*>& entries)
{
    std::vector<const Entry*> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
    return sorted;
}

// Summaries start at column 30: "  resize W H" is 12 characters and gets 18 spaces. A head of 30
// characters or more gets a single space instead, which also keeps the unsigned subtraction from
// wrapping.
void writeEntry(std::ostream& out, std::string_view name, std::string_view arguments, std::string_view summary)
{
    std::string head = "  " + std::string(name);
    if (!arguments.empty()) head += " " + std::string(arguments);
    out << head;
    out << std::string(head.size() < 30 ? 30 - head.size() : 1, ' ') << summary << "\n";
}

}  // namespace

// The registry keeps the addresses of the entries, not copies, so a table must have static
// storage. Each entry is added before the next is tested, so a name repeated within one table is
// caught too.
void QVImageRegisterSteps(std::span<const QVImageStep> steps)
{
    for (const QVImageStep& step : steps) {
        if (nameTaken(step.name)) refuseDuplicate(step.name);
        stepRegistry().push_back(&step);
    }
}

void QVImageRegisterCommands(std::span<const QVImageCommand> commands)
{
    for (const QVImageCommand& command : commands) {
        if (nameTaken(command.name)) refuseDuplicate(command.name);
        commandRegistry().push_back(&command);
    }
}

// The match is exact, including case. Null means no such step, which parsePipeline turns into a
// usage error.
const QVImageStep* QVImageFindStep(std::string_view name)
{
    for (const QVImageStep* step : stepRegistry())
        if (step->name == name) return step;
    return nullptr;
}

// Null is no error here: dispatch then takes the word as a pipeline's INPUT. A file that bears a
// command's name has to be given with a path, such as "./info", to be read as INPUT.
const QVImageCommand* QVImageFindCommand(std::string_view name)
{
    for (const QVImageCommand* command : commandRegistry())
        if (command->name == name) return command;
    return nullptr;
}

namespace {

// The largest whole side of a square of at most `pixels`.
std::int64_t squareSide(std::int64_t pixels)
{
    // The square root goes through double, which cannot hold every 64-bit integer, so the loops
    // below correct the estimate by whole steps. For 536870911 the result is 23170, since 23170
    // squared is 536848900 and 23171 squared is 536895241.
    auto side = static_cast<std::int64_t>(std::sqrt(static_cast<double>(pixels)));
    while (side * side > pixels) --side;
    while ((side + 1) * (side + 1) <= pixels) ++side;
    return side;
}

}  // namespace

std::string QVImageDecodeLimit()
{
    const std::int64_t side = squareSide(kQVImageDecodePixelLimit);
    std::string text = std::to_string(side) + " × " + std::to_string(side);
    // The side is rounded down, so a limit that is no perfect square is marked as approximate.
    if (side * side != kQVImageDecodePixelLimit) text = "about " + text;
    return text + " (" + std::to_string(kQVImageDecodePixelLimit) + " pixels)";
}

std::string QVImageBitmapLimit()
{
    const std::int64_t side = squareSide(kQVImageBitmapPixelLimit);
    std::string text = std::to_string(kQVImageBitmapPixelLimit) + " pixels (";
    text += side * side == kQVImageBitmapPixelLimit ? "" : "about ";
    return text + std::to_string(side) + " × " + std::to_string(side) + ")";
}

void QVImageCheckBitmapSize(double width, double height)
{
    // A side that rounds to 0 counts as 1, so 0.4 × 10 is judged as 1 × 10.
    const double w = std::max(1.0, std::round(width)), h = std::max(1.0, std::round(height));
    // The product is compared as doubles and before the casts. With both sides at least 1, a
    // product within the limit bounds each side as well, so the conversions to size_t cannot
    // overflow.
    if (w * h <= static_cast<double>(kQVImageBitmapPixelLimit) &&
        CGBitmapSizeIsValid(static_cast<std::size_t>(w), static_cast<std::size_t>(h)))
        return;
    // Two sides of 19 digits, the longest a 64-bit whole number gives, need 42 bytes and the
    // terminator; snprintf cuts anything longer.
    char size[64];
    (void)std::snprintf(size, sizeof size, "%.0f × %.0f", w, h);
    throw QVImageStepError(std::string("too large: ") + size + " exceeds the limit of " + QVImageBitmapLimit());
}

void QVImageReport(std::ostream& err, std::string_view subject, std::string_view problem)
{
    err << "qvimage: ";
    if (!subject.empty()) err << subject << ": ";
    err << problem << "\n";
}

double QVImageParseNumber(const std::string& word)
{
    double value = 0;
    const char* end = word.data() + word.size();
    // from_chars ignores the locale and skips neither spaces nor a leading plus. The fixed format
    // leaves out exponents, so "1e3" stops at the "e" and is refused because the word was not used
    // up. "inf" and "nan" do parse, hence the isfinite test.
    const auto [stop, error] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        throw QVImageUsageError("\"" + word + "\" is not a number");
    return value;
}

std::int64_t QVImageParseInteger(const std::string& word)
{
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    // "12.5" stops at the point and is refused, and a value beyond 64 bits comes back as an error.
    // Negative numbers pass, so a caller that needs a lower bound must test it itself.
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end)
        throw QVImageUsageError("\"" + word + "\" is not a whole number");
    return value;
}

void QVImageWriteSynopsis(std::ostream& out)
{
    out << "Usage:\n"
           "  qvimage [OPTION...] INPUT OPERATION... OUTPUT\n";
    // Commands come from the registry, so a newly registered table shows up here without a change
    // to this text.
    for (const QVImageCommand* command : sortedByName(commandRegistry()))
        out << "  qvimage " << command->name << (command->arguments.empty() ? "" : " ") << command->arguments
            << "\n";
    out << "  qvimage -h | --help | -V | --version\n";
}

void QVImageWriteUsage(std::ostream& out)
{
    QVImageWriteSynopsis(out);
    out << "\n"
           "Reads INPUT (PNG, JPEG, TIFF or WebP; \"-\" reads standard input), applies each\n"
           "OPERATION in order to one image bitmap rep and writes OUTPUT in the format its\n"
           "extension names: .png, .tif or .tiff, .jpg or .jpeg, .webp. OUTPUT \"-\" writes\n"
           "PNG (or --format) to standard output, and so does a device or FIFO such as\n"
           "/dev/stdout whose name has no such extension. A file OUTPUT is replaced whole or\n"
           "not at all.\n"
           "Every X Y of every operation and command counts from the top-left pixel, x to\n"
           "the right and y down. Colours are straight (not premultiplied) R G B A, each\n"
           "component from 0 to 1 where an operation takes them; pixel prints 0 to 255.\n"
           "info reads header fields only: it never decodes, so damage to the image data\n"
           "and pictures too large to decode show only when they are decoded.\n"
           "Pictures decode up to "
        << QVImageDecodeLimit() << ";\na bitmap holds at most " << QVImageBitmapLimit() << ".\n"
           "\n"
           "Operations:\n";
    for (const QVImageStep* step : sortedByName(stepRegistry())) writeEntry(out, step->name, step->arguments, step->summary);
    out << "\nCommands:\n";
    for (const QVImageCommand* command : sortedByName(commandRegistry()))
        writeEntry(out, command->name, command->arguments, command->summary);
    out << "\nOptions (anywhere on the line; \"--\" ends them):\n";
    writeEntry(out, "-h, --help", "", "this text");
    writeEntry(out, "-V, --version", "", "the version of qvimage");
    writeEntry(out, "-v, --verbose", "", "what was done, and how long it took, on standard error");
    writeEntry(out, "--quality", "N", "JPEG and WebP quality, 0 to 100 (default " +
                                          std::to_string(kQVImageDefaultQuality) + ")");
    writeEntry(out, "--compression", "C", "TIFF compression: deflate (default), lzw or none");
    writeEntry(out, "--format", "F", "the format of OUTPUT \"-\" or a device: png (default), tiff, jpeg or webp");
    writeEntry(out, "--debug", "", "a precondition failure also names the operation and source line");
    out << "\n"
           "Exit statuses:\n"
           "  0  success\n"
           "  1  an unreadable input, an output that cannot be written, or a command's failure\n"
           "  2  a usage error\n"
           "  3  a precondition failure of the library (its message is printed)\n";
}

namespace {

// The step points into its registered table, while the argument words are copies owned by the
// plan.
struct PlannedStep {
    const QVImageStep* step;
    std::vector<std::string> arguments;
};

struct Pipeline {
    std::string input;
    std::vector<PlannedStep> steps;
    std::string output;
    QVImageOutputPlan plan;
};

// The whole line is parsed and every step's arguments checked before a file is read,
// so that a usage error never costs a decode nor touches OUTPUT.
Pipeline parsePipeline(std::span<const std::string> words, const QVImageOptions& options)
{
    // This also guards front() and back() below against an empty line. Two words are enough:
    // without steps the picture is just read and written in OUTPUT's format.
    if (words.size() < 2) throw QVImageUsageError("an INPUT and an OUTPUT are needed");
    // Planning OUTPUT comes before the steps are looked at, so a bad extension is reported ahead
    // of an unknown operation.
    Pipeline pipeline{words.front(), {}, words.back(), QVImagePlanOutput(words.back(), options)};
    const std::size_t outputIndex = words.size() - 1;
    std::size_t i = 1;
    while (i < outputIndex) {
        const QVImageStep* step = QVImageFindStep(words[i]);
        if (!step) throw QVImageUsageError("unknown operation \"" + words[i] + "\"");
        // For "a.png resize 40 b.png" outputIndex is 3 and i is 1, which leaves one word where
        // resize needs two. Since i is below outputIndex, the subtraction cannot go under zero.
        if (outputIndex - (i + 1) < step->argumentCount)
            throw QVImageUsageError(std::string(step->name) + " needs " + std::string(step->arguments) +
                                    " before OUTPUT");
        std::vector<std::string> arguments(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                           words.begin() + static_cast<std::ptrdiff_t>(i + 1 + step->argumentCount));
        // A step without arguments may leave check null, as copy does.
        if (step->check) step->check(arguments);
        pipeline.steps.push_back({step, std::move(arguments)});
        // Moves past the name and its arguments: in "a.png resize 40 30 b.png" i goes from 1 to 4,
        // which is outputIndex, and the loop ends.
        i += 1 + step->argumentCount;
    }
    return pipeline;
}

// Milliseconds since `start`, for --verbose.
double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock is unaffected by changes to the system time.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string joined(std::string_view name, std::span<const std::string> arguments)
{
    std::string line(name);
    for (const std::string& word : arguments) line += " " + word;
    return line;
}

// --verbose: what was done and how long it took, one line each on standard error.
void reportDone(QVImageContext& context, const std::string& what, std::chrono::steady_clock::time_point start)
{
    if (!context.options.verbose) return;
    char took[32];
    (void)std::snprintf(took, sizeof took, "%.1f ms", millisecondsSince(start));
    QVImageReport(context.err, "", what + " (" + took + ")");
}

std::string sizeText(const QVImageBitmapRep& rep)
{
    return std::to_string(rep.bitmapSize().x) + "x" + std::to_string(rep.bitmapSize().y);
}

// Nothing is written until the last step has succeeded, so a failure on the way leaves OUTPUT
// untouched.
int runPipeline(std::span<const std::string> words, QVImageContext& context)
{
    const Pipeline pipeline = parsePipeline(words, context.options);
    auto start = std::chrono::steady_clock::now();
    const QVImagePicture picture = QVImageReadPicture(pipeline.input, &context.in);
    std::shared_ptr<QVImageBitmapRep> rep;
    if (picture.image) rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.image.get());
    // A missing image, a missing rep and a rep of zero width all end here; the reader's own reason
    // is preferred when it gave one.
    if (!rep || rep->bitmapSize().x == 0) {
        QVImageReport(context.err, pipeline.input, picture.error.empty() ? "not a picture" : picture.error);
        return kQVImageExitFileError;
    }
    reportDone(context, "read " + pipeline.input + ": " + sizeText(*rep), start);
    for (const PlannedStep& planned : pipeline.steps) {
        start = std::chrono::steady_clock::now();
        // Only a step's own refusal is handled here. Usage errors and library precondition
        // failures pass on to QVImageRun, which gives them their own statuses.
        try {
            planned.step->apply(rep, planned.arguments);
        } catch (const QVImageStepError& refused) {
            QVImageReport(context.err, pipeline.output,
                          "not written: " + std::string(planned.step->name) + ": " + refused.what());
            return kQVImageExitFileError;
        }
        // Tested after each step because the next one, and the final write, dereference the rep
        // without looking.
        if (!rep || rep->bitmapSize().x == 0) {
            QVImageReport(context.err, pipeline.output,
                          "not written: " + std::string(planned.step->name) + " left no bitmap");
            return kQVImageExitFileError;
        }
        reportDone(context, joined(planned.step->name, planned.arguments) + ": " + sizeText(*rep), start);
    }
    start = std::chrono::steady_clock::now();
    if (const std::string problem = QVImageWriteOutput(*rep, pipeline.output, pipeline.plan, context.out);
        !problem.empty()) {
        QVImageReport(context.err, pipeline.output, "cannot be written: " + problem);
        return kQVImageExitFileError;
    }
    reportDone(context, "wrote " + pipeline.output, start);
    return kQVImageExitSuccess;
}

int dispatch(std::span<const std::string> words, std::span<const std::string> operands, QVImageContext& context)
{
    // Help is answered before operands are looked at, so it works beside an incomplete or mistaken
    // pipeline.
    if (context.options.help) {
        QVImageWriteUsage(context.out);
        return kQVImageExitSuccess;
    }
    // This tests the whole line, not the operands: a line of options alone, such as "-v", goes on
    // to the pipeline and is told that INPUT and OUTPUT are needed.
    if (words.empty()) {
        // Nothing asked: the forms of the line, not the whole text, and where the rest is.
        QVImageReport(context.err, "", "nothing to do");
        QVImageWriteSynopsis(context.err);
        context.err << "try 'qvimage --help'\n";
        return kQVImageExitUsage;
    }
    if (context.options.version) {
        context.out << "qvimage " << kVersion << "\n";
        return kQVImageExitSuccess;
    }
    if (!operands.empty()) {
        if (const QVImageCommand* command = QVImageFindCommand(operands.front())) {
            // Output options would have no effect on a command, so they are refused rather than
            // silently ignored.
            if (context.options.quality || context.options.format || context.options.compression)
                throw QVImageUsageError("--quality, --compression and --format are for the OUTPUT of a pipeline");
            const auto start = std::chrono::steady_clock::now();
            const int status = command->run(operands.subspan(1), context);
            reportDone(context, joined(command->name, operands.subspan(1)) + ": exit status " + std::to_string(status),
                       start);
            return status;
        }
    }
    return runPipeline(operands, context);
}

}  // namespace

int QVImageRun(std::span<const std::string> words, std::istream& in, std::ostream& out, std::ostream& err)
{
    // Declared outside the try block so that the handlers can read the options. If extracting them
    // throws, they still hold their defaults.
    QVImageContext context{in, out, err, {}};
    try {
        std::vector<std::string> operands;
        context.options = QVImageExtractOptions(words, operands);
        return dispatch(words, operands, context);
    } catch (const QVImageUsageError& usage) {
        // One line, not the whole text: the mistake stays on the screen.
        QVImageReport(err, "", usage.what());
        err << "try 'qvimage --help'\n";
        return kQVImageExitUsage;
    } catch (const NSInternalInconsistencyException& failure) {
        err << "qvimage: " << failure.description();
        if (context.options.debug)
            err << " (" << failure.method() << ", " << failure.file() << ":" << failure.line() << ")";
        err << "\n";
        return kQVImageExitPrecondition;
    } catch (const std::bad_alloc&) {
        // Reported with status 1, like a file that cannot be handled. Exceptions of types not
        // listed here pass on to the caller.
        err << "qvimage: out of memory\n";
        return kQVImageExitFileError;
    }
}
