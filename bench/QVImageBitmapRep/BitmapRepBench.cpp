// The library's hot operations, each beside a memcpy of the same bytes.
#include "QVImageBitmapRep/NSImage+QVImageBitmapRep.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// An opaque picture with detail everywhere, so that no operation meets a uniform shortcut.
std::shared_ptr<QVImageBitmapRep> patternRep(std::int64_t side)
{
    // The side is the only input, so a given size yields the same pixels on each run and timings
    // from separate runs can be compared.
    auto rep = QVImageBitmapRep::initWithSize({side, side});
    for (std::int64_t y = 0; y < side; ++y)
        for (std::int64_t x = 0; x < side; ++x) {
            // The casts keep the low eight bits, so each channel wraps round instead of
            // saturating: x = 40, y = 0 gives 280, stored as 24. The fourth byte stays 255, which
            // makes the picture opaque.
            const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>(x ^ y), 255};
            rep->setRawPixel(pixel, {x, y});
        }
    return rep;
}

void setBytes(benchmark::State& state, std::int64_t side)
{
    // Counts the source's bytes at four per pixel, whatever the size of the result. Enlarging 1000
    // to 4096 is credited with 4,000,000 bytes per iteration, not with the larger bitmap it
    // produces.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 4);
}

void BM_memcpy(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    // Both vectors are filled here, so their pages are already in use when the clock starts and
    // the loop times the copying alone.
    std::vector<std::uint8_t> from(static_cast<std::size_t>(side * side * 4), 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Nothing reads the destination, so without this and the clobber after it the compiler
        // could drop the copy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, side);
}
BENCHMARK(BM_memcpy)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_setSize(benchmark::State& state)
{
    const std::int64_t side = state.range(0), target = state.range(1);
    const auto source = patternRep(side);
    for (auto _ : state) {
        state.PauseTiming();
        auto rep = source->copyWithZone();  // setSize pays for the snapshot it draws from
        state.ResumeTiming();
        rep->setSize({target, target});
        benchmark::DoNotOptimize(rep->context());
        // The clock stops before the rep is destroyed; left to the end of the loop body, its
        // release would count as part of setSize.
        state.PauseTiming();
        rep.reset();
        state.ResumeTiming();
    }
    setBytes(state, side);
}
BENCHMARK(BM_setSize)->Args({256, 128})->Args({4096, 2048})->Args({4096, 1000})->Args({1000, 4096})->Unit(benchmark::kMillisecond);

void BM_imageFittingFrame(benchmark::State& state)
{
    const std::int64_t side = state.range(0), frame = state.range(1);
    const auto picture = patternRep(side)->image();
    for (auto _ : state) {
        // The frame is half as high as it is wide, so a square picture cannot fill it: 128 gives a
        // 128 × 64 frame.
        auto fitted = imageFittingFrame(*picture, CGSizeMake(static_cast<double>(frame), static_cast<double>(frame) / 2));
        benchmark::DoNotOptimize(fitted.get());
    }
    setBytes(state, side);
}
BENCHMARK(BM_imageFittingFrame)->Args({256, 128})->Args({4096, 1000})->Unit(benchmark::kMillisecond);

void BM_copyWithZone(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto source = patternRep(side);
    (void)source->CGImage();
    for (auto _ : state) {
        // The copy dies at the end of each iteration with the clock running, so the figure covers
        // releasing it as well as making it.
        auto copy = source->copyWithZone();
        benchmark::DoNotOptimize(copy->context());
    }
    setBytes(state, side);
}
BENCHMARK(BM_copyWithZone)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_getRawPixelWholeBitmap(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto rep = patternRep(side);
    for (auto _ : state) {
        // Only a sink that keeps the reads alive. At side 4096 the total can pass 2^32, which is
        // harmless because unsigned arithmetic wraps.
        std::uint32_t sum = 0;
        std::uint8_t pixel[4];
        for (std::int64_t y = 0; y < side; ++y)
            for (std::int64_t x = 0; x < side; ++x) {
                rep->getRawPixel(pixel, {x, y});
                sum += pixel[0] + pixel[3];
            }
        benchmark::DoNotOptimize(sum);
    }
    setBytes(state, side);
}
BENCHMARK(BM_getRawPixelWholeBitmap)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
