#include "QVImageWords.h"

#include "platform/appkit/NSBitmapImageRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSAssertionHandler.h"

#include <algorithm>
#include <charconv>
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

// Two tables giving one word would make the command line mean whatever was linked
// first; that is a build fault, stopped before main() runs.
[[noreturn]] void refuseDuplicate(std::string_view name)
{
    (void)std::fprintf(stderr, "qvimage: the word \"%.*s\" is registered twice\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

bool nameTaken(std::string_view name)
{
    return name == kHelpWord || QVImageFindStep(name) || QVImageFindCommand(name);
}

template <class Entry>
std::vector<const Entry*> sortedByName(const std::vector<const Entry*>& entries)
{
    std::vector<const Entry*> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
    return sorted;
}

void writeEntry(std::ostream& out, std::string_view name, std::string_view arguments, std::string_view summary)
{
    std::string head = "  " + std::string(name);
    if (!arguments.empty()) head += " " + std::string(arguments);
    out << head;
    out << std::string(head.size() < 30 ? 30 - head.size() : 1, ' ') << summary << "\n";
}

}  // namespace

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

const QVImageStep* QVImageFindStep(std::string_view name)
{
    for (const QVImageStep* step : stepRegistry())
        if (step->name == name) return step;
    return nullptr;
}

const QVImageCommand* QVImageFindCommand(std::string_view name)
{
    for (const QVImageCommand* command : commandRegistry())
        if (command->name == name) return command;
    return nullptr;
}

double QVImageParseNumber(const std::string& word)
{
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value, std::chars_format::fixed);
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        throw QVImageUsageError("\"" + word + "\" is not a number");
    return value;
}

std::int64_t QVImageParseInteger(const std::string& word)
{
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end)
        throw QVImageUsageError("\"" + word + "\" is not a whole number");
    return value;
}

void QVImageWriteUsage(std::ostream& out)
{
    out << "Usage:\n"
           "  qvimage INPUT OPERATION... OUTPUT\n";
    for (const QVImageCommand* command : sortedByName(commandRegistry()))
        out << "  qvimage " << command->name << (command->arguments.empty() ? "" : " ") << command->arguments
            << "\n";
    out << "  qvimage --help\n"
           "\n"
           "Reads INPUT, applies each OPERATION in order to one image bitmap rep and writes\n"
           "OUTPUT as PNG. OUTPUT is replaced whole or not at all. Points count from the\n"
           "top-left pixel; raw pixels are R G B A with the colours premultiplied.\n"
           "\n"
           "Operations:\n";
    for (const QVImageStep* step : sortedByName(stepRegistry())) writeEntry(out, step->name, step->arguments, step->summary);
    out << "\nCommands:\n";
    for (const QVImageCommand* command : sortedByName(commandRegistry()))
        writeEntry(out, command->name, command->arguments, command->summary);
    writeEntry(out, kHelpWord, "", "this text");
    out << "\n"
           "Exit statuses:\n"
           "  0  success\n"
           "  1  an unreadable input, an output that cannot be written, or a command's failure\n"
           "  2  a usage error\n"
           "  3  a precondition failure of the library (its message is printed)\n";
}

namespace {

struct PlannedStep {
    const QVImageStep* step;
    std::vector<std::string> arguments;
};

struct Pipeline {
    std::string input;
    std::vector<PlannedStep> steps;
    std::string output;
};

// The whole line is parsed and every step's arguments checked before a file is read,
// so that a usage error never costs a decode nor touches OUTPUT.
Pipeline parsePipeline(std::span<const std::string> words)
{
    if (words.size() < 2) throw QVImageUsageError("an INPUT and an OUTPUT are needed");
    Pipeline pipeline{words.front(), {}, words.back()};
    const std::size_t outputIndex = words.size() - 1;
    std::size_t i = 1;
    while (i < outputIndex) {
        const QVImageStep* step = QVImageFindStep(words[i]);
        if (!step) throw QVImageUsageError("unknown operation \"" + words[i] + "\"");
        if (outputIndex - (i + 1) < step->argumentCount)
            throw QVImageUsageError(std::string(step->name) + " needs " + std::string(step->arguments) +
                                    " before OUTPUT");
        std::vector<std::string> arguments(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                           words.begin() + static_cast<std::ptrdiff_t>(i + 1 + step->argumentCount));
        if (step->check) step->check(arguments);
        pipeline.steps.push_back({step, std::move(arguments)});
        i += 1 + step->argumentCount;
    }
    return pipeline;
}

bool writePNG(QVImageBitmapRep& rep, const std::string& path)
{
    const std::shared_ptr<NSImage> picture = rep.image();
    if (!picture || picture->representations().empty()) return false;
    const std::shared_ptr<NSData> png = picture->representations().front()->representationUsingType(NSPNGFileType);
    return png && png->writeToFile(path, true);
}

int runPipeline(std::span<const std::string> words, std::ostream& err)
{
    const Pipeline pipeline = parsePipeline(words);
    const std::shared_ptr<NSImage> picture = NSImage::initWithContentsOfFile(pipeline.input);
    std::shared_ptr<QVImageBitmapRep> rep;
    if (picture) rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
    if (!rep || rep->bitmapSize().x == 0) {
        err << pipeline.input << ": not a picture\n";
        return kQVImageExitFileError;
    }
    for (const PlannedStep& planned : pipeline.steps) {
        planned.step->apply(rep, planned.arguments);
        if (!rep || rep->bitmapSize().x == 0) {
            err << pipeline.output << ": not written: " << planned.step->name << " left no bitmap\n";
            return kQVImageExitFileError;
        }
    }
    if (!writePNG(*rep, pipeline.output)) {
        err << pipeline.output << ": cannot be written\n";
        return kQVImageExitFileError;
    }
    return kQVImageExitSuccess;
}

}  // namespace

int QVImageRun(std::span<const std::string> words, std::ostream& out, std::ostream& err)
{
    try {
        if (!words.empty() && words.front() == kHelpWord) {
            QVImageWriteUsage(out);
            return kQVImageExitSuccess;
        }
        if (!words.empty()) {
            if (const QVImageCommand* command = QVImageFindCommand(words.front()))
                return command->run(words.subspan(1), out, err);
        }
        return runPipeline(words, err);
    } catch (const QVImageUsageError& usage) {
        err << "qvimage: " << usage.what() << "\n\n";
        QVImageWriteUsage(err);
        return kQVImageExitUsage;
    } catch (const NSInternalInconsistencyException& failure) {
        err << "qvimage: " << failure.description() << " (" << failure.method() << ", " << failure.file() << ":"
            << failure.line() << ")\n";
        return kQVImageExitPrecondition;
    } catch (const std::bad_alloc&) {
        err << "qvimage: out of memory\n";
        return kQVImageExitFileError;
    }
}
