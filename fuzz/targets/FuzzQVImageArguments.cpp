// The qvimage command line from the fuzzer: one word per line, run by the parser in
// a working folder of its own that holds a small picture, a 256 × 256 picture and a
// simple and a reflective Trash folder. The exit status must be one of the four the
// tool documents, and nothing outside the working folder may be touched.

#include "QVImageWords.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGImage.h"
#include "trash/QVTrashIcon.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxWords = 40;
// Pictures within the ARGB limits but this large are legal and only slow.
constexpr double kLargestOrdinaryNumber = 4096;
constexpr double kSmallestHostileNumber = 2147483648.0;

[[noreturn]] void fail() { std::abort(); }

std::shared_ptr<NSImage> gradientPicture(std::size_t width, std::size_t height, int seed)
{
    std::vector<std::uint8_t> argb;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const auto alpha = static_cast<std::uint8_t>(128 + (x + y + seed) % 128);
            argb.insert(argb.end(), {alpha, static_cast<std::uint8_t>(x % alpha), static_cast<std::uint8_t>(y % alpha),
                                     static_cast<std::uint8_t>((seed * 31) % alpha)});
        }
    CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(width, height, std::move(argb)));
    return NSImage::initWithCGImage(image.get(), CGSizeMake(0, 0));
}

// Each prepared entry with its size and change time, to see whether a run altered it.
using Entries = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;

Entries entries()
{
    Entries found;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        found[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return found;
}

Entries prepared;

void prepareFiles()
{
    pngData(gradientPicture(8, 6, 1).get())->writeToFile("in.png", true);
    pngData(gradientPicture(256, 256, 2).get())->writeToFile("big.png", true);
    const auto big = gradientPicture(256, 256, 3);
    for (const char* folder : {"set", "simple", "out"}) fs::create_directory(folder);
    QVTrashIcon::trashWithFull(big, big, big, big)->writeToDirectory("set");
    QVTrashIcon::trashWithFull(big, big)->writeToDirectory("simple");
    prepared = entries();
}

void prepareWorkingFolder()
{
    const fs::path base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path();
    const fs::path root = base / ("qv-fuzz-qvimage-" + std::to_string(::getpid()));
    fs::create_directories(root);
    fs::current_path(root);
    prepareFiles();
}

// Every input starts from the same folder: what a run made goes, and what it changed
// is made again.
void restoreWorkingFolder()
{
    const Entries now = entries();
    if (now == prepared) return;
    for (const auto& [path, state] : now) {
        std::error_code ignored;
        if (!prepared.count(path)) fs::remove_all(path, ignored);
    }
    prepareFiles();
}

// Words that could name something outside the working folder are not run: the tool
// writes where it is told, as its user, by design.
bool staysInside(const std::string& word)
{
    return word.find('/') == std::string::npos && word != "." && word != ".." && word.find('\0') == std::string::npos;
}

// Legal sizes of millions of pixels only cost time; sizes past the limits are run.
bool ordinaryOrHostileNumber(const std::string& word)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value)) return true;
    return std::fabs(value) <= kLargestOrdinaryNumber || std::fabs(value) >= kSmallestHostileNumber;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            if (!staysInside(word) || !ordinaryOrHostileNumber(word)) return 0;
            if (i < size || !word.empty()) words.push_back(word);
            word.clear();
            if (words.size() > kMaxWords) return 0;
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    // Standard input is empty: an INPUT of "-" must read nothing from the fuzzer's own.
    std::istringstream in;
    std::ostringstream out, err;
    const int status = QVImageRun(words, in, out, err);
    if (status < kQVImageExitSuccess || status > kQVImageExitPrecondition) fail();
    restoreWorkingFolder();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareWorkingFolder();
    (void)std::atexit([] {
        const fs::path root = fs::current_path();
        fs::current_path(root.parent_path());
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    return 0;
}
