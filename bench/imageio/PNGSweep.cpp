// Writes a sweep of the PNG writer's files for an independent decoder to check
// (bench/imageio/pillow_png_check.py): sizes from 1 × 1 up, alpha patterns,
// photo-like pictures and icons, under the default settings and under every filter
// choice at a few levels. Each "NAME.png" has beside it "NAME.WxH.argb", the
// premultiplied A, R, G, B pixels it was written from.
//
//   png_sweep DIR

#include "../peers/PeerInputs.h"
#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/PNGEncoderSettings_p.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace imageio;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pattern = std::function<std::uint8_t(std::size_t x, std::size_t y, std::mt19937& random)>;

// Premultiplied pixels: alpha from the pattern, colours anywhere from 0 to alpha.
Bytes patterned(std::size_t w, std::size_t h, const Pattern& alpha, unsigned seed)
{
    // The generator is local and seeded by the caller, so a picture depends only on its size,
    // pattern and seed, not on what was made before it.
    std::mt19937 random(seed);
    Bytes argb;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            // The alpha pattern may draw from the same generator as the colours, so calling it
            // first is part of what fixes the output.
            const std::uint8_t a = alpha(x, y, random);
            argb.push_back(a);
            for (int c = 0; c < 3; ++c) {
                // The slopes differ by channel: 3 and 5 for the first, 4 and 4 for the second, 5
                // and 3 for the third.
                const unsigned smooth = static_cast<unsigned>((x * (3 + c) + y * (5 - c)) % 256);
                // Alternates 8 × 8 cells of gradient and noise like a chessboard: x = 8, y = 0
                // falls in a noisy cell, x = 8, y = 8 in a smooth one. Rows therefore mix easily
                // predicted stretches with unpredictable ones.
                const unsigned v = (x / 8 + y / 8) % 2 ? random() % 256 : smooth;
                // Integer division rounds down, so a colour cannot exceed its alpha: 200 under
                // alpha 128 gives 100.
                argb.push_back(static_cast<std::uint8_t>(v * a / 255));
            }
        }
    return argb;
}

void save(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that failed to open leaves the stream in a failed state, so this one test covers
    // opening as well as writing. Nothing here catches the exception, so it ends the sweep.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Counts pictures, not files; one picture yields many PNGs.
int written = 0;

// Writes the raw pixels once and then up to 25 PNGs of them: one with the default settings and one
// for each of six filter sets at four levels.
void write(const std::string& dir, const std::string& name, std::size_t w, std::size_t h, const Bytes& argb)
{
    // Hands the image a copy of its own, because the caller's bytes are still needed for the .argb
    // file.
    const CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(w, h, Bytes(argb)));
    // The size is its own part of the raw file's name, even where the picture's name already holds
    // it: opaque17x13.17x13.argb sits beside opaque17x13.sub6.png.
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    save(dir + "/" + name + "." + size + ".argb", argb);
    save(dir + "/" + name + ".default.png", CGImageEncodePNG(image.get()));
    const std::pair<const char*, PNGFilterSet> filters[] = {
        {"none", pngFilterBit(PNGFilter::none)}, {"sub", pngFilterBit(PNGFilter::sub)},
        {"up", pngFilterBit(PNGFilter::up)},     {"average", pngFilterBit(PNGFilter::average)},
        {"paeth", pngFilterBit(PNGFilter::paeth)}, {"all", kAllPNGFilters}};
    for (const auto& [filterName, set] : filters)
        for (int level : {0, 1, 6, 12}) {
            // Of the pictures made here only the 1000 × 1000 photo passes the limit; 333 × 257 is
            // 85,581 pixels. It gets 19 PNGs instead of 25.
            if (w * h > 300'000 && level == 12) continue;  // slow, and no different a path
            save(dir + "/" + name + "." + filterName + std::to_string(level) + ".png",
                 encodePNGWithSettings(image.get(), {level, set}));
        }
    ++written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_sweep DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The "every" pattern wraps modulo 256, so a row at least 256 pixels wide runs through all
    // alpha values, and each row starts 7 further on than the last.
    const std::pair<const char*, Pattern> alphas[] = {
        {"opaque", [](std::size_t, std::size_t, std::mt19937&) { return std::uint8_t{255}; }},
        {"clear", [](std::size_t, std::size_t, std::mt19937&) { return std::uint8_t{0}; }},
        {"every", [](std::size_t x, std::size_t y, std::mt19937&) { return static_cast<std::uint8_t>(x + y * 7); }},
        {"random", [](std::size_t, std::size_t, std::mt19937& r) { return static_cast<std::uint8_t>(r()); }},
        {"binary", [](std::size_t x, std::size_t y, std::mt19937&) { return std::uint8_t((x * x + y * y) % 97 < 50 ? 255 : 0); }},
    };
    // Includes single rows and columns, odd widths and a very flat shape. Ten sizes under five
    // alpha patterns make 50 pictures, and the photos and icons bring the total to 54.
    const std::pair<std::size_t, std::size_t> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {17, 13},
                                                         {128, 128}, {256, 256}, {1021, 3}, {333, 257}};
    // Rises by one per picture, so inserting a size or pattern changes the seeds, and with them
    // the pixels, of the pictures that follow.
    unsigned seed = 1;
    for (const auto& [w, h] : sizes)
        for (const auto& [alphaName, alpha] : alphas)
            write(dir, std::string(alphaName) + std::to_string(w) + "x" + std::to_string(h), w, h,
                  patterned(w, h, alpha, seed++));
    for (long side : {256L, 1000L}) write(dir, "photo" + std::to_string(side), side, side, peers::photoPicture(side));
    for (int seed2 : {1, 2}) write(dir, "icon" + std::to_string(seed2), 256, 256, peers::iconPicture(256, seed2));
    std::printf("%d pictures written to %s\n", written, dir.c_str());
    return 0;
}
