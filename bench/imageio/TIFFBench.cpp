// The in-memory TIFF that pictures hand themselves over as: encoding a 4096 × 4096
// picture, decoding it back, and the two together, beside a memcpy of the same bytes.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageSource.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kSide = 4096;

CFRef<CGImage> makePicture()
{
    std::vector<std::uint8_t> argb(kSide * kSide * 4);
    for (std::size_t y = 0; y < kSide; ++y)
        for (std::size_t x = 0; x < kSide; ++x) {
            std::uint8_t* p = &argb[(y * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(255 - (x ^ y) % 32);
            p[1] = static_cast<std::uint8_t>(x * p[0] / kSide), p[2] = static_cast<std::uint8_t>(y * p[0] / kSide);
            p[3] = static_cast<std::uint8_t>((x + y) % p[0]);
        }
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(kSide, kSide, std::move(argb)));
}

void setBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSide * kSide * 4));
}

void BM_memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kSide * kSide * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}
BENCHMARK(BM_memcpy)->Unit(benchmark::kMillisecond);

void BM_encodeTIFF(benchmark::State& state)
{
    const CFRef<CGImage> picture = makePicture();
    CGImageRef pages[] = {picture.get()};
    for (auto _ : state) benchmark::DoNotOptimize(CGImageEncodeTIFF(pages).size());
    setBytes(state);
}
BENCHMARK(BM_encodeTIFF)->Unit(benchmark::kMillisecond);

// `copy`: the source keeps a copy of the data (CGImageSourceCreateWithData), or reads
// the caller's bytes (the NoCopy variant, as pictures decode their own data).
void decodeTIFF(benchmark::State& state, bool copy)
{
    const CFRef<CGImage> picture = makePicture();
    CGImageRef pages[] = {picture.get()};
    const std::vector<std::uint8_t> tiff = CGImageEncodeTIFF(pages);
    for (auto _ : state) {
        CGImageSourceRef source = copy ? CGImageSourceCreateWithData(tiff, nullptr) : CGImageSourceCreateWithDataNoCopy(tiff);
        CGImageRelease(CGImageSourceCreateImageAtIndex(source, 0, nullptr));
        CGImageSourceRelease(source);
    }
    setBytes(state);
}
BENCHMARK_CAPTURE(decodeTIFF, copiedData, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeTIFF, borrowedData, false)->Unit(benchmark::kMillisecond);

}  // namespace
