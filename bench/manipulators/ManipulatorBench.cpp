/*
 * Times the bitmap rep's editing operations on a 4096 × 4096 picture, beside a memcpy of the same
 * number of bytes. All of them start from one generated pattern. Rotation and the elliptical crop
 * work on a fresh copy each round, made while the clock is stopped, whereas the other operations
 * reuse one rep across rounds. Throughput is computed from the full bitmap's bytes in each case,
 * so the rows can be set against the memcpy directly.
 */
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/graphics/CGBitmapContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::int64_t kSide = 4096;
// 67,108,864 bytes: four per pixel, with no padding between rows.
constexpr std::size_t kBytes = static_cast<std::size_t>(kSide * kSide * 4);

// An opaque 4096 × 4096 bitmap with a pattern, so that no operation meets a flat
// picture it could shortcut.
std::shared_ptr<QVImageBitmapRep> patternRep()
{
    auto rep = QVImageBitmapRep::initWithSize(BMPoint{kSide, kSide});
    auto* bytes = static_cast<std::uint8_t*>(CGBitmapContextGetData(rep->context()));
    // The index is a byte offset, so the channels vary at different scales. The first colour
    // repeats every 64 pixels, the second changes every 1024 pixels, four times in a row of 16,384
    // bytes, and the third changes every 8 pixels.
    for (std::size_t i = 0; i < kBytes; i += 4) {
        bytes[i] = 255;
        bytes[i + 1] = static_cast<std::uint8_t>(i * 7);
        bytes[i + 2] = static_cast<std::uint8_t>(i >> 12);
        bytes[i + 3] = static_cast<std::uint8_t>(i >> 5);
    }
    // The loop wrote straight into the context's memory, past the rep's own methods, so the rep
    // has to be told that its pixels changed.
    rep->setNeedsUpdate(true);
    return rep;
}

// Credits each round with the full 64 MiB, even where the picture drawn from is smaller or the
// result has another size.
void setBytes(benchmark::State& state) { state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes)); }

void BM_Memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kBytes, 1), to(kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// In-place operations replace the bitmap, so each round starts from a fresh copy
// made outside the timing; the operation pays for all it does itself, the snapshot
// it draws from included, as a user's call does.
template <class Operation>
void timeOnFreshCopies(benchmark::State& state, Operation&& operation)
{
    const auto source = patternRep();
    for (auto _ : state) {
        state.PauseTiming();
        auto rep = source->copyWithZone();
        state.ResumeTiming();
        // The copy is destroyed at the end of the loop body, after timing has resumed, so its
        // release is part of the figure.
        operation(*rep);
        benchmark::DoNotOptimize(rep->context());
    }
    setBytes(state);
}

void BM_Rotate45(benchmark::State& state)
{
    timeOnFreshCopies(state, [](QVImageBitmapRep& rep) { rep.rotate(45); });
}

void BM_ImageByRotating45(benchmark::State& state)
{
    const auto rep = patternRep();
    (void)rep->CGImage();
    // Uses the same rep in each round, without the copying that BM_Rotate45 needs, because the
    // turned picture is returned as a new image.
    for (auto _ : state) benchmark::DoNotOptimize(rep->imageByRotating(45));
    setBytes(state);
}

void BM_CropTopEllipse(benchmark::State& state)
{
    timeOnFreshCopies(state, [](QVImageBitmapRep& rep) { rep.cropTopEllipse(CGRectMake(0, 0, kSide, kSide)); });
}

// A 2048 × 2048 picture enlarged into the whole bitmap.
void BM_DrawImageScaled(benchmark::State& state)
{
    const auto rep = patternRep();
    auto half = patternRep();
    // The shrinking and the snapshot below happen once, before the loop, so only the enlarging
    // draw is timed.
    half->setSize(BMPoint{kSide / 2, kSide / 2});
    const CFRef<CGImage> picture = half->CGImage();
    for (auto _ : state) {
        rep->drawImage(picture.get(), CGRectMake(0, 0, kSide, kSide));
        benchmark::DoNotOptimize(rep->context());
    }
    setBytes(state);
}

void BM_InvertColors(benchmark::State& state)
{
    const auto rep = patternRep();
    // Each round works on the result of the one before, as no fresh copy is made.
    for (auto _ : state) rep->invertColors();
    setBytes(state);
}

void BM_SetBrightness(benchmark::State& state)
{
    const auto rep = patternRep();
    for (auto _ : state) rep->setBrightness(1.0);  // keeps the picture from drifting to black
    setBytes(state);
}

void BM_SetQualityHalf(benchmark::State& state)
{
    const auto rep = patternRep();
    // Rounds after the first start from pixels that have already been through this call, not from
    // the original pattern.
    for (auto _ : state) rep->setQuality(0.5);
    setBytes(state);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageByRotating45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CropTopEllipse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertColors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetQualityHalf)->Unit(benchmark::kMillisecond);
