// Linked into the programs (never into the shared library): Debian 12's libhwy measures
// its timer's resolution from a static constructor, 256 × 256 back-to-back timer reads,
// about 4 ms of every start of every program that links it, although only its
// nanobenchmark, which we never call, reads the answer. The constructor reaches the
// function through the PLT, so this definition in the program is the one it runs: the
// same quantity, the fewest ticks between two back-to-back reads of the timer, from a
// few hundred reads.
#include <hwy/nanobenchmark.h>

#include <cstdint>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

constexpr int kSamples = 256;

inline std::uint64_t ticks()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_lfence();
    const std::uint64_t now = __rdtsc();
    _mm_lfence();
    return now;
#else
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
#endif
}

}  // namespace

namespace hwy::platform {

uint64_t TimerResolution()
{
    std::uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < kSamples; ++i) {
        const std::uint64_t first = ticks();
        const std::uint64_t second = ticks();
        if (second - first < fewest) fewest = second - first;
    }
    return fewest;
}

}  // namespace hwy::platform
