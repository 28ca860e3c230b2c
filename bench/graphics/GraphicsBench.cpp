/*
 * Times drawing into bitmap contexts: an unscaled draw, a halving, a turn by 45 degrees, a draw
 * through an ellipse clip, an ellipse fill and a small blended draw, with a plain memcpy as the
 * yardstick. Sources come from a seeded noise generator, and each target is a byte buffer owned
 * together with the context that draws into it. Set-up stays outside the timed loops except where
 * a fresh target is part of the cost being measured. Targets that are reused keep the pixels of
 * the previous iteration, so later draws land on earlier results.
 */
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {
// At four bytes per pixel a square of this side takes 4096 × 4096 × 4 = 67,108,864 bytes, the 64
// MiB in the memcpy benchmark's name.
constexpr std::size_t kSide = 4096;

// Builds an opaque picture of pseudo-random colours, the same for a given side on each run because
// the seed is fixed.
CFRef<CGImage> noiseImage(std::size_t side)
{
    std::vector<std::uint8_t> bytes(side * side * 4);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < side * side; ++i) {
        // A linear congruential step that relies on unsigned wrap-around modulo 2^32. The colours
        // are taken from the upper 24 bits, since the lowest bits of such a generator repeat after
        // very short periods.
        state = state * 1664525u + 1013904223u;
        // With alpha at 255, any colour byte is a valid premultiplied value, so the noise needs no
        // scaling.
        bytes[i * 4] = 255;
        bytes[i * 4 + 1] = std::uint8_t(state >> 24);
        bytes[i * 4 + 2] = std::uint8_t(state >> 16);
        bytes[i * 4 + 3] = std::uint8_t(state >> 8);
    }
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(side, side, std::move(bytes)));
}

// Couples a pixel buffer with the context that draws into it. The context is given the vector's
// own storage, so the vector must not be resized afterwards. Members are destroyed in reverse
// order, so the context goes before the memory it points to.
struct Canvas {
    // Sizing the vector zero-fills it, so a new canvas starts fully transparent and its pages have
    // been touched.
    explicit Canvas(std::size_t w, std::size_t h) : bytes(w * h * 4)
    {
        CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
        context = CFRef<CGContext>::adopt(CGBitmapContextCreate(bytes.data(), w, h, 8, w * 4, space.get(), 2));
    }
    std::vector<std::uint8_t> bytes;
    CFRef<CGContext> context;
};

void BM_Memcpy64MiB(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kSide * kSide * 4, 7), to(kSide * kSide * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * from.size()));
}

void BM_ReduceByTwo(benchmark::State& state)
{
    const CFRef<CGImage> image = noiseImage(kSide);
    Canvas canvas(kSide / 2, kSide / 2);
    for (auto _ : state) {
        CGContextDrawImage(canvas.context.get(), CGRectMake(0, 0, kSide / 2, kSide / 2), image.get());
        benchmark::ClobberMemory();
    }
}

void BM_IdentityDraw(benchmark::State& state)
{
    const CFRef<CGImage> image = noiseImage(kSide);
    Canvas canvas(kSide, kSide);
    for (auto _ : state) {
        CGContextDrawImage(canvas.context.get(), CGRectMake(0, 0, kSide, kSide), image.get());
        benchmark::ClobberMemory();
    }
}

// As the rotation manipulator does it: a canvas that holds the whole turned picture.
void BM_Rotate45(benchmark::State& state)
{
    const CFRef<CGImage> image = noiseImage(kSide);
    // A square turned by 45 degrees spans its diagonal: 4096 × √2 is about 5792.6, rounded up to
    // 5793 so that no corner is cut off.
    const auto side = std::size_t(std::ceil(kSide * std::numbers::sqrt2));
    Canvas canvas(side, side);
    for (auto _ : state) {
        // Saved and restored in each iteration; otherwise the translation and rotation would pile
        // up and the picture would wander off the canvas.
        CGContextSaveGState(canvas.context.get());
        // The origin moves to the canvas centre before the turn, and the picture's rectangle
        // starts at minus half its side, so it turns about its own centre.
        CGContextTranslateCTM(canvas.context.get(), double(side) / 2, double(side) / 2);
        CGContextRotateCTM(canvas.context.get(), std::numbers::pi / 4);
        CGContextDrawImage(canvas.context.get(), CGRectMake(-double(kSide) / 2, -double(kSide) / 2, kSide, kSide),
                           image.get());
        CGContextRestoreGState(canvas.context.get());
        benchmark::ClobberMemory();
    }
}

// As the elliptical crop does it: a fresh canvas, an ellipse clip, the picture unscaled.
void BM_ClippedEllipseDraw(benchmark::State& state)
{
    const CFRef<CGImage> image = noiseImage(kSide);
    for (auto _ : state) {
        // Built inside the loop, so allocating, clearing and freeing 64 MiB are timed too. It also
        // gives each iteration a context without the clip left by the one before.
        Canvas canvas(kSide, kSide);
        CGContextBeginPath(canvas.context.get());
        CGContextAddEllipseInRect(canvas.context.get(), CGRectMake(0, 0, kSide, kSide));
        CGContextClip(canvas.context.get());
        CGContextDrawImage(canvas.context.get(), CGRectMake(0, 0, kSide, kSide), image.get());
        benchmark::ClobberMemory();
    }
}

void BM_FillEllipse(benchmark::State& state)
{
    Canvas canvas(kSide, kSide);
    // Sets alpha and colours alike to 128, a valid premultiplied half-transparent ground for the
    // fill to cover.
    std::memset(canvas.bytes.data(), 0x80, canvas.bytes.size());
    const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(0.2, 0.4, 0.6, 1));
    CGContextSetFillColorWithColor(canvas.context.get(), colour.get());
    for (auto _ : state) {
        CGContextFillEllipseInRect(canvas.context.get(), CGRectMake(0, 0, kSide, kSide));
        benchmark::ClobberMemory();
    }
}

// A small draw, where the per-call set-up weighs as much as the pixels: a 256² picture
// with a transparent ground, halved over an opaque one.
void BM_SmallScaledDraw(benchmark::State& state)
{
    const std::size_t side = 256;
    const CFRef<CGImage> opaque = noiseImage(side);
    std::vector<std::uint8_t> bytes(CGImageGetPremultipliedARGBData(opaque.get()),
                                    CGImageGetPremultipliedARGBData(opaque.get()) + side * side * 4);
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x) {
            // 127.5 is the midpoint of the indices 0 to 255. On row 127, x = 227 lies 99.5 across
            // and is kept, while x = 228 lies 100.5 across and is cleared. All four bytes go to
            // zero together, because a premultiplied pixel with alpha 0 has no colour left.
            const double dx = double(x) - 127.5, dy = double(y) - 127.5;
            if (dx * dx + dy * dy > 100.0 * 100.0) std::memset(&bytes[(y * side + x) * 4], 0, 4);
        }
    const CFRef<CGImage> icon = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(side, side, std::move(bytes)));
    Canvas canvas(side, side);
    std::memcpy(canvas.bytes.data(), CGImageGetPremultipliedARGBData(opaque.get()), side * side * 4);
    for (auto _ : state) {
        // The 256-pixel icon lands in a centred 128-pixel square, running from 64 to 192 on both
        // axes.
        CGContextDrawImage(canvas.context.get(), CGRectMake(64, 64, 128, 128), icon.get());
        benchmark::ClobberMemory();
    }
}
}  // namespace

BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentityDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceByTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClippedEllipseDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillEllipse)->Unit(benchmark::kMillisecond);
// Reported in microseconds, as this draw covers only 128 × 128 target pixels against the millions
// of the others.
BENCHMARK(BM_SmallScaledDraw)->Unit(benchmark::kMicrosecond);
