// `qvimage info` on an 8000 × 8000 PNG, run in-process: headers only, against the
// whole decode that info cost before it read headers alone. The growth of the peak
// resident size while each runs is reported as a counter (MB); the header read comes
// first, so that its figure is not hidden under the decode's peak.

#include "QVImageWords.h"
#include "platform/appkit/NSImage.h"
#include "platform/imageio/CGImageEncoding.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kSide = 8000;

double peakResidentMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void writeHugePNG(const std::string& file)
{
    std::vector<std::uint8_t> argb(kSide * kSide * 4);
    for (std::size_t i = 0; i < kSide * kSide; ++i) {
        const std::size_t x = i % kSide, y = i / kSide;
        argb[i * 4] = 255;
        argb[i * 4 + 1] = static_cast<std::uint8_t>(x * 7 + y);
        argb[i * 4 + 2] = static_cast<std::uint8_t>(y * 3);
        argb[i * 4 + 3] = static_cast<std::uint8_t>(x ^ y);
    }
    CGImageRef image = CGImageCreateWithPremultipliedARGB(kSide, kSide, std::move(argb));
    const std::vector<std::uint8_t> png = CGImageEncodePNG(image);
    CGImageRelease(image);
    if (!NSData(png).writeToFile(file, true)) std::abort();
}

// Written once, by a child process, so that making it leaves this process's peak
// resident size untouched: a gradient that deflate cannot shrink to nothing.
const std::string& hugePNG()
{
    static const std::string path = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data())) std::abort();
        const std::string file = folder + "/huge.png";
        const pid_t child = ::fork();
        if (child == 0) {
            writeHugePNG(file);
            ::_exit(0);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
        (void)std::atexit([] { std::filesystem::remove_all(std::filesystem::path(hugePNG()).parent_path()); });
        return file;
    }();
    return path;
}

void infoReadsHeaders(benchmark::State& state)
{
    const std::vector<std::string> words = {"info", hugePNG()};
    const double before = peakResidentMB();
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        if (QVImageRun(words, in, out, err) != kQVImageExitSuccess) state.SkipWithError("info failed");
        benchmark::DoNotOptimize(out.str().data());
    }
    state.counters["peakGrowthMB"] = peakResidentMB() - before;
}

void wholeDecode(benchmark::State& state)
{
    const std::string& path = hugePNG();
    const double before = peakResidentMB();
    for (auto _ : state) {
        const auto picture = NSImage::initWithContentsOfFile(path);
        if (!picture) state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture.get());
    }
    state.counters["peakGrowthMB"] = peakResidentMB() - before;
}

}  // namespace

BENCHMARK(infoReadsHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
