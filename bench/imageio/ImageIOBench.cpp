// PNG encoding of a 256 × 256 icon under the compression settings worth weighing
// (bytes reported as a counter), and decoding of the default's output.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/PNGEncoderSettings_p.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Photo-like: smooth gradients, some noise, a hard-edged shape and a soft alpha rim.
CGImageRef makeIcon()
{
    constexpr std::size_t side = 256;
    std::vector<std::uint8_t> argb(side * side * 4);
    // A fixed seed gives the same noise on each run, so encoded sizes can be compared between runs
    // and settings.
    std::mt19937 random(1);
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x) {
            const double dx = x - 127.5, dy = y - 127.5, r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to radius 116 and clear from 120 on, with a linear ramp between: r = 118
            // gives 0.5, stored as alpha 128.
            const double alpha = std::clamp((120.0 - r) / 4.0, 0.0, 1.0);
            const bool inside = x > 80 && x < 176 && y > 60 && y < 100;
            // The cast to int comes before the subtraction so that the range is -4 to 4 rather
            // than a wrapped unsigned value. One draw serves all three channels, so the noise
            // changes lightness, not hue.
            const double noise = static_cast<int>(random() % 9) - 4;
            const double colour[3] = {inside ? 240.0 : 40 + x * 0.6 + noise, inside ? 240.0 : 90 + y * 0.5 + noise,
                                      inside ? 20.0 : 200 - (x + y) * 0.3 + noise};
            std::uint8_t* p = &argb[(y * side + x) * 4];
            // Alpha is stored first because the colours are scaled by this rounded byte, not by
            // the exact fraction. That keeps each colour at or below its alpha: 240 under alpha
            // 128 becomes 120.
            p[0] = static_cast<std::uint8_t>(std::lround(alpha * 255));
            for (int c = 0; c < 3; ++c)
                p[c + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(colour[c], 0.0, 255.0) * p[0] / 255.0));
        }
    return CGImageCreateWithPremultipliedARGB(side, side, std::move(argb));
}

void encodeWith(benchmark::State& state, imageio::PNGEncoderSettings settings)
{
    CGImageRef icon = makeIcon();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = imageio::encodePNGWithSettings(icon, settings);
        // Keeps the size from the latest iteration; the counter reports one file's bytes, not a
        // sum over the iterations.
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    CGImageRelease(icon);
}

void decodeDefault(benchmark::State& state)
{
    CGImageRef icon = makeIcon();
    const auto png = CGImageEncodePNG(icon);
    for (auto _ : state) {
        // Each iteration creates a new source, so parsing the file from its start is timed along
        // with the pixels. Source and image are both released before the next round, or memory
        // would grow with the iteration count.
        CGImageSourceRef source = CGImageSourceCreateWithData(png);
        CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0);
        benchmark::DoNotOptimize(image);
        CGImageRelease(image);
        CGImageSourceRelease(source);
    }
    CGImageRelease(icon);
}

}  // namespace

BENCHMARK_CAPTURE(encodeWith, default, imageio::defaultPNGEncoderSettings())->Unit(benchmark::kMillisecond);
BENCHMARK(decodeDefault)->Unit(benchmark::kMillisecond);
