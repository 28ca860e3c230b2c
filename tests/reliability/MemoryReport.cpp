// reliability_memory_report: what the main job, a 4096 × 4096 rotation and each
// decompression bomb cost, each measured in a child process of its own: peak resident
// memory (getrusage ru_maxrss), wall time and, under AddressSanitizer, the peak of
// heap bytes in use. Prints a table; it checks nothing (speed and size are the
// benchmarks' business).

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "reliability/AllocationMeter.h"
#include "reliability/BombFixtures.h"
#include "support/BitmapTestSupport.h"
#include "trash/QVSimpleTrashIcon.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Row {
    std::string name;
    double pixelMiB;  // the pixel bytes the job is about
    std::function<void()> job;
};

// Runs the job in a child; the child sends back its time and heap peak through a pipe.
void measure(const Row& row)
{
    int channel[2];
    if (::pipe(channel) != 0) return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        const std::size_t heap = reliability::AllocationMeter::peakDuring(row.job);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double sent[2] = {ms, static_cast<double>(heap)};
        (void)!::write(channel[1], sent, sizeof sent);
        ::_exit(0);
    }
    ::close(channel[1]);
    double got[2] = {-1, -1};
    (void)!::read(channel[0], got, sizeof got);
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::printf("%-34s %10.1f %12.1f %12.1f %10.1f\n", row.name.c_str(), row.pixelMiB, usage.ru_maxrss / 1024.0,
                reliability::AllocationMeter::available() ? got[1] / 1048576.0 : -1.0, got[0]);
}

void mainJob()
{
    const auto full = bitmaptest::makeNSImage(bitmaptest::makePixels(256, 256, bitmaptest::gradientPixel));
    const auto empty = bitmaptest::makeNSImage(bitmaptest::makePixels(256, 256, bitmaptest::translucentGradientPixel));
    const auto folder = std::filesystem::temp_directory_path() / ("reliability-report-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    const auto set = QVSimpleTrashIcon::trashWithFull(full, empty);
    if (!set || !set->writeToDirectory(folder.string())) std::fprintf(stderr, "the main job failed\n");
    std::filesystem::remove_all(folder);
}

void rotation4096()
{
    auto rep = bitmaptest::makeRep(4096, 4096, bitmaptest::gradientPixel);
    rep->rotate(30);
}

void decode(const reliability::Bytes& bytes)
{
    if (NSImage::initWithData(NSData(bytes))) std::fprintf(stderr, "a bomb decoded\n");
}

}  // namespace

int main()
{
    std::vector<Row> rows = {
        {"main job (2 x 256^2 in, 4 PNG out)", 4 * (256.0 * 256 * 2 + 128.0 * 128 * 2) / 1048576, mainJob},
        {"rotate 4096^2 by 30 degrees", 4 * (4096.0 * 4096 + 5597.0 * 5597) / 1048576, rotation4096},
    };
    for (const auto& bomb : reliability::bombsBeyondTheBudget())
        rows.push_back({"bomb " + bomb.name + " " + std::to_string(bomb.width), 0, [b = bomb.bytes] { decode(b); }});
    for (const auto& bomb : reliability::bombsWithinTheBudget())
        rows.push_back({"bomb " + bomb.name + " " + std::to_string(bomb.width), 0, [b = bomb.bytes] { decode(b); }});
    std::printf("%-34s %10s %12s %12s %10s\n", "job", "pixel MiB", "maxrss MiB", "heap MiB", "ms");
    for (const Row& row : rows) measure(row);
    return 0;
}
