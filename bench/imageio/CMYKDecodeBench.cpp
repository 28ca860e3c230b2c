// Decoding a 1024 × 1024 photo-like CMYK JPEG that carries a printer's profile with
// sharp ink limits (Ghostscript's ps_cmyk.icc), the colour conversion being most of
// the cost: smooth, where few distinct inks are each evaluated once, and with noise
// in every sample, where nearly every pixel's inks are new.

#include "platform/imageio/CGImageSource.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

using Profile = std::unique_ptr<void, cmsBool (*)(cmsHPROFILE)>;
using Transform = std::unique_ptr<void, void (*)(cmsHTRANSFORM)>;

constexpr std::size_t kSide = 1024;
constexpr const char* kProfilePath = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";

// Smooth gradients with noise, as sRGB, then as the profile's inks (stored inverted).
std::vector<std::uint8_t> photoInks(const std::vector<std::uint8_t>& profile, int noise)
{
    // The buffers are tightly packed with no row padding: three bytes a pixel here, four for the
    // inks, so a row of inks is 4096 bytes.
    std::vector<std::uint8_t> rgb(kSide * kSide * 3);
    // The fixed seed gives the same noise, and so the same JPEG input, on each run.
    std::mt19937 random(1);
    for (std::size_t y = 0; y < kSide; ++y)
        for (std::size_t x = 0; x < kSide; ++x) {
            // The sines stay within 28 to 228 and the ramp ends at 2046 * 0.12 = 245.5, so without
            // noise nothing is clamped.
            double c[3] = {128 + 100 * std::sin(x / 90.0), 128 + 100 * std::cos(y / 70.0), (x + y) * 0.12};
            // With noise 6 the remainder is 0 to 12, so the offset is -6 to 6. The cast to int
            // comes before the subtraction, which would wrap round in the generator's unsigned
            // type.
            if (noise > 0)
                for (double& v : c) v += static_cast<int>(random() % (2 * noise + 1)) - noise;
            for (int i = 0; i < 3; ++i)
                rgb[(y * kSide + x) * 3 + i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0, 255.0)));
        }
    const Profile sRGB(cmsCreate_sRGBProfile(), cmsCloseProfile);
    const Profile cmyk(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())),
                       cmsCloseProfile);
    const Transform toInks(
        cmsCreateTransform(sRGB.get(), TYPE_RGB_8, cmyk.get(), TYPE_CMYK_8_REV, INTENT_PERCEPTUAL, 0),
        cmsDeleteTransform);
    std::vector<std::uint8_t> inks(kSide * kSide * 4);
    // The last argument counts pixels, not bytes.
    cmsDoTransform(toInks.get(), rgb.data(), inks.data(), static_cast<cmsUInt32Number>(kSide * kSide));
    return inks;
}

std::vector<std::uint8_t> cmykJPEG(const std::vector<std::uint8_t>& profile, int noise)
{
    const std::vector<std::uint8_t> inks = photoInks(profile, noise);
    jpeg_compress_struct cinfo{};
    // The compressor keeps a pointer to this struct, so it must outlive cinfo. The standard
    // handler exits the process on a fatal error, hence no error checks below.
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes libjpeg allocate the buffer and grow it as needed; the caller
    // must free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = cinfo.image_height = kSide;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that must be set first; quality comes after, or
    // the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // The profile goes into markers ahead of the image data, so it must be written after the start
    // and before the first scanline.
    jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(inks.data() + cinfo.next_scanline * kSide * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Buffer and size are final only after this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(buffer, std::free);
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

void decodeCMYKJPEG(benchmark::State& state, int noise)
{
    std::ifstream in(kProfilePath, std::ios::binary);
    // A file that cannot be opened reads as empty, which the next check catches.
    const std::vector<std::uint8_t> profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (profile.empty()) {
        state.SkipWithError("ps_cmyk.icc is missing (scripts/setup installs libgs-common)");
        return;
    }
    // Built before the loop, so the encoding is not timed.
    const std::vector<std::uint8_t> jpeg = cmykJPEG(profile, noise);
    // Each round makes and releases its own source, so the time covers creation, decoding and both
    // releases.
    for (auto _ : state) {
        CGImageSourceRef source = CGImageSourceCreateWithData(jpeg);
        CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0);
        benchmark::DoNotOptimize(image);
        CGImageRelease(image);
        CGImageSourceRelease(source);
    }
}

}  // namespace

BENCHMARK_CAPTURE(decodeCMYKJPEG, smooth, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeCMYKJPEG, noisy, 6)->Unit(benchmark::kMillisecond);
