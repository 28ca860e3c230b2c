// Writes the seed corpora of the fuzz targets: small valid files of every format and
// colour type the decoders take, made by the codec libraries themselves; operation
// streams over such pictures; Trash folders of eight files; qvimage command lines.
// Every byte is made here, so the corpora can be rebuilt from the repository alone.
//
//   fuzz_corpus_generator OUTPUT_FOLDER

#include "FuzzFormats.h"
#include "platform/imageio/ColourProfiles.h"
#include "platform/imageio/FixtureWriters.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using imageiotest::Bytes;
namespace fs = std::filesystem;

namespace {

// A deterministic pattern, so that rebuilding the corpus gives the same files.
unsigned sampleAt(std::size_t i, unsigned seed, int depth)
{
    // The result always fits the depth, from 0 to maximum. At depth 8 with seed 1, i = 0 gives
    // 40503 >> 7 = 316, and 316 % 256 = 60; i = 1 gives 47.
    const unsigned maximum = depth == 16 ? 65535u : (1u << depth) - 1;
    return static_cast<unsigned>((i * 2654435761u + std::size_t{seed} * 40503u) >> 7) % (maximum + 1);
}

// One unsigned per sample, not packed, whatever the depth. Because the values stay below 1 <<
// depth, they also serve as palette indexes without a further check.
std::vector<unsigned> samples(std::size_t count, unsigned seed, int depth)
{
    std::vector<unsigned> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = sampleAt(i, seed, depth);
    return out;
}

// Makes 8-bit RGBA with a red ramp across, a green ramp down and a mixed blue. The seed is added
// before the cast to a byte, so the ramps wrap: at width 256 and seed 2, x = 255 gives 254 + 2 =
// 256, stored as 0. Translucent alpha runs from 64 to 255 and so is never fully transparent. A
// zero width or height gives no pixels, and no division takes place.
imageiotest::Picture straightPicture(std::size_t width, std::size_t height, unsigned seed, bool translucent)
{
    imageiotest::Picture p{width, height, {}};
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            p.pixels.push_back({static_cast<std::uint8_t>(x * 255 / width + seed), static_cast<std::uint8_t>(y * 255 / height),
                                static_cast<std::uint8_t>((x + y) * 7 + seed),
                                static_cast<std::uint8_t>(translucent ? 64 + (x * 3 + y) % 192 : 255)});
    return p;
}

// A gentle gradient of `width` × `height` straight RGBA as an 8-bit PNG: small files
// even at the Trash's 256 × 256.
Bytes gradientPNG(std::size_t width, std::size_t height, unsigned seed, bool translucent)
{
    imageiotest::PNGFixture f{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8};
    // The fixture takes one flat run of samples, so each pixel's four channels are appended in
    // order, row by row.
    for (const auto& p : straightPicture(width, height, seed, translucent).pixels)
        f.samples.insert(f.samples.end(), p.begin(), p.end());
    // writePNG is found through the namespace of its argument's type, so no using declaration is
    // needed here.
    return writePNG(f);
}

// Makes every listed colour type and depth twice, plain and interlaced: 15 combinations, 30 files.
// main picks png-rgba8 and png-palette2-adam7 out of these by name, so a change to the naming has
// to be made there too.
std::vector<std::pair<std::string, Bytes>> pngFiles()
{
    std::vector<std::pair<std::string, Bytes>> files;
    struct Kind { const char* name; int type; int channels; std::vector<int> depths; };
    // The depths are those that PNG allows for each colour type; sub-byte samples exist only for
    // grey and palette pictures.
    const Kind kinds[] = {{"grey", PNG_COLOR_TYPE_GRAY, 1, {1, 2, 4, 8, 16}},
                          {"greyalpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2, {8, 16}},
                          {"palette", PNG_COLOR_TYPE_PALETTE, 1, {1, 2, 4, 8}},
                          {"rgb", PNG_COLOR_TYPE_RGB, 3, {8, 16}},
                          {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 4, {8, 16}}};
    unsigned seed = 1;
    for (const Kind& kind : kinds)
        for (int depth : kind.depths)
            for (bool interlaced : {false, true}) {
                // Five pixels do not fill whole bytes at the small depths: a 1-bit row uses 5 bits
                // of its byte, and a 2-bit row 10 bits of two bytes. So the row padding is
                // exercised as well.
                imageiotest::PNGFixture f{5, 3, kind.type, depth, interlaced};
                // The seed moves on with each file, so no two files are built from the same seed.
                f.samples = samples(f.width * f.height * kind.channels, seed++, depth);
                if (kind.type == PNG_COLOR_TYPE_PALETTE) {
                    // The palette gets all 1 << depth entries, so that every index samples can
                    // produce has a colour: at depth 2 the indexes are 0 to 3 and there are 4
                    // entries.
                    for (unsigned i = 0; i < (1u << depth); ++i)
                        f.palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91),
                                             static_cast<std::uint8_t>(255 - i)});
                    // Two alphas fit even the 2-entry palette of depth 1. In deeper palettes the
                    // entries after the second have none, and PNG treats those as opaque.
                    f.paletteAlpha = {0, 128};
                }
                // A transparent colour key goes only with types that have no alpha channel of
                // their own. Grey needs a single key sample, so the other two are 0.
                if (kind.type == PNG_COLOR_TYPE_GRAY && depth == 8) f.transparent = std::array<std::uint16_t, 3>{7, 0, 0};
                if (kind.type == PNG_COLOR_TYPE_RGB && depth == 8) f.transparent = std::array<std::uint16_t, 3>{1, 2, 3};
                if (interlaced) f.pixelsPerMetre = 5669;  // 144 dpi
                // Gives names such as png-grey16 and png-rgb8-adam7.
                files.emplace_back(std::string("png-") + kind.name + std::to_string(depth) + (interlaced ? "-adam7" : ""),
                                   writePNG(f));
            }
    return files;
}

std::vector<std::pair<std::string, Bytes>> jpegFiles()
{
    std::vector<std::pair<std::string, Bytes>> files;
    struct Kind { const char* name; int space; int channels; };
    for (const Kind& kind : {Kind{"grey", JCS_GRAYSCALE, 1}, Kind{"rgb", JCS_RGB, 3}, Kind{"cmyk", JCS_CMYK, 4}})
        for (bool progressive : {false, true}) {
            // 8 × 8 is the size of one JPEG block, which keeps the files small while still giving
            // the decoder a complete block.
            imageiotest::JPEGFixture f{8, 8, kind.space, progressive};
            // The 64 is the 8 × 8 of the fixture above and must change with it. Depth 8 keeps the
            // values within a byte, so the cast loses nothing.
            for (unsigned v : samples(std::size_t{64} * kind.channels, 3, 8)) f.samples.push_back(static_cast<std::uint8_t>(v));
            // Density unit 1 means dots per inch. Only the progressive files set it, so pictures
            // with and without a stated resolution both occur.
            if (progressive) f.densityUnit = 1, f.density = 144;
            files.emplace_back(std::string("jpeg-") + kind.name + (progressive ? "-progressive" : ""), writeJPEG(f));
        }
    return files;
}

// Describes one 5 × 3 page. A negative extra means no extra sample; zero cannot serve for that, as
// it is itself a valid TIFF extra-sample kind (unspecified).
imageiotest::TIFFPageFixture tiffPage(std::uint16_t photometric, std::uint16_t bits, std::uint16_t colourSamples,
                                      int extra, unsigned seed)
{
    imageiotest::TIFFPageFixture f;
    f.width = 5;
    f.height = 3;
    f.photometric = photometric;
    f.bitsPerSample = bits;
    // TIFF counts the extra sample among the samples per pixel: RGB with alpha is 3 + 1 = 4. The
    // sample count below relies on this sum, so it has to be set first.
    f.samplesPerPixel = static_cast<std::uint16_t>(colourSamples + (extra >= 0 ? 1 : 0));
    if (extra >= 0) f.extraSamples = {static_cast<std::uint16_t>(extra)};
    f.samples = samples(std::size_t{f.width} * f.height * f.samplesPerPixel, seed, bits);
    // A TIFF colour map holds all reds, then all greens, then all blues, as 16-bit values, hence 3
    // × (1 << bits) entries: 48 for 4 bits. The cast wraps: entry 16 is 65584, stored as 48.
    if (photometric == PHOTOMETRIC_PALETTE)
        for (unsigned i = 0; i < 3 * (1u << bits); ++i) f.colormap.push_back(static_cast<std::uint16_t>(i * 4099));
    return f;
}

std::vector<std::pair<std::string, Bytes>> tiffFiles()
{
    using imageiotest::writeTIFF;
    std::vector<std::pair<std::string, Bytes>> files;
    // Counts up from page to page, so that the pages differ in content as well as in layout.
    unsigned seed = 40;
    for (std::uint16_t bits : {1, 4, 8, 16})
        files.emplace_back("tiff-grey" + std::to_string(bits), writeTIFF({tiffPage(PHOTOMETRIC_MINISBLACK, bits, 1, -1, seed++)}));
    files.emplace_back("tiff-white8", writeTIFF({tiffPage(PHOTOMETRIC_MINISWHITE, 8, 1, -1, seed++)}));
    files.emplace_back("tiff-greyalpha8", writeTIFF({tiffPage(PHOTOMETRIC_MINISBLACK, 8, 1, EXTRASAMPLE_UNASSALPHA, seed++)}));
    files.emplace_back("tiff-palette4", writeTIFF({tiffPage(PHOTOMETRIC_PALETTE, 4, 1, -1, seed++)}));
    files.emplace_back("tiff-palette8", writeTIFF({tiffPage(PHOTOMETRIC_PALETTE, 8, 1, -1, seed++)}));
    // Three forms at each depth: no alpha, colours premultiplied by alpha (associated), and
    // straight alpha (unassociated). main looks up tiff-rgba-assoc8 by name.
    for (std::uint16_t bits : {8, 16}) {
        files.emplace_back("tiff-rgb" + std::to_string(bits), writeTIFF({tiffPage(PHOTOMETRIC_RGB, bits, 3, -1, seed++)}));
        files.emplace_back("tiff-rgba-assoc" + std::to_string(bits),
                           writeTIFF({tiffPage(PHOTOMETRIC_RGB, bits, 3, EXTRASAMPLE_ASSOCALPHA, seed++)}));
        files.emplace_back("tiff-rgba-unassoc" + std::to_string(bits),
                           writeTIFF({tiffPage(PHOTOMETRIC_RGB, bits, 3, EXTRASAMPLE_UNASSALPHA, seed++)}));
    }
    auto tiled = tiffPage(PHOTOMETRIC_RGB, 8, 3, EXTRASAMPLE_ASSOCALPHA, seed++);
    tiled.tiled = true;
    files.emplace_back("tiff-tiled", writeTIFF({tiled}));
    auto planar = tiffPage(PHOTOMETRIC_RGB, 8, 3, -1, seed++);
    planar.separatePlanes = true;
    files.emplace_back("tiff-planar", writeTIFF({planar}));
    // The number in the name is TIFF's compression code: 5 for LZW, 8 for Adobe deflate and 32773
    // for PackBits.
    for (std::uint16_t compression : {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS}) {
        auto page = tiffPage(PHOTOMETRIC_RGB, 8, 3, EXTRASAMPLE_UNASSALPHA, seed++);
        page.compression = compression;
        page.xResolution = page.yResolution = 144;
        files.emplace_back("tiff-compression" + std::to_string(compression), writeTIFF({page}));
    }
    // Two pages of different kinds in one file, RGB first and then grey, so that what holds for
    // the first page does not hold for the second.
    files.emplace_back("tiff-pages", writeTIFF({tiffPage(PHOTOMETRIC_RGB, 8, 3, -1, seed), tiffPage(PHOTOMETRIC_MINISBLACK, 8, 1, -1, seed + 1)}));
    return files;
}

std::vector<std::pair<std::string, Bytes>> webpFiles()
{
    // The lossy pictures are 16 × 16, one whole macroblock of the lossy codec; the lossless ones
    // can be smaller. main looks up webp-lossless-alpha by name.
    return {{"webp-lossless-alpha", imageiotest::writeWebP(straightPicture(6, 4, 5, true), true)},
            {"webp-lossless-opaque", imageiotest::writeWebP(straightPicture(6, 4, 6, false), true)},
            {"webp-lossy", imageiotest::writeWebP(straightPicture(16, 16, 7, false), false, 50)},
            {"webp-lossy-alpha", imageiotest::writeWebP(straightPicture(16, 16, 8, true), false, 50)}};
}

void writeFile(const fs::path& path, const Bytes& bytes)
{
    // A file of the same name is replaced, so a rerun refreshes the seeds in place. The stream
    // does not create folders; main makes them before any call.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Operation streams: each picture of a few kinds followed by bytes that pick every
// operation once with ordinary arguments, then again with hostile ones.
void writeBitmapOperationSeeds(const fs::path& folder, const std::vector<std::pair<std::string, Bytes>>& pictures)
{
    Bytes ordinary, hostile;
    // Each operation takes nine bytes, its number and eight arguments, so 23 operations make a
    // stream of 207 bytes. The loop follows the shared count, so raising that adds seeds for the
    // new operations.
    for (std::uint8_t op = 0; op < qvfuzz::kBitmapOperationCount; ++op) {
        ordinary.insert(ordinary.end(), {op, 0x10, 0x20, 0x30, 0x40, 0x08, 0x08, 0x50, 0x60});
        // Read as signed bytes these arguments are -8 to -1; read as unsigned they are 248 to 255,
        // far outside such small pictures.
        hostile.insert(hostile.end(), {op, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF});
    }
    for (const auto& [name, bytes] : pictures) {
        // The framing puts the picture's length first, low byte first: a 300-byte picture starts
        // with 0x2C 0x01. The operations begin right after the picture.
        Bytes seed = qvfuzz::bitmapOperationInput(bytes, ordinary);
        writeFile(folder / (name + "-ordinary"), seed);
        writeFile(folder / (name + "-hostile"), qvfuzz::bitmapOperationInput(bytes, hostile));
    }
}

void writeTrashFolderSeeds(const fs::path& folder)
{
    // 256 × 256 is used for the 2x names and 128 × 128 for the plain ones; odd is one row short of
    // a full 2x picture.
    const Bytes main = gradientPNG(256, 256, 1, false), reflection = gradientPNG(256, 256, 2, true);
    const Bytes small = gradientPNG(128, 128, 3, false), odd = gradientPNG(256, 255, 4, false);
    using Files = std::array<std::optional<Bytes>, 8>;  // in qvfuzz::kTrashNames order
    // The position in each list decides the file name: the 2x four come first, and the reflections
    // sit at the odd indexes. The nullopt entries become kAbsentFile, which differs from a file of
    // length 0.
    const std::vector<std::pair<std::string, Files>> seeds = {
        {"reflective", {main, reflection, main, reflection, small, small, small, small}},
        {"simple", {main, std::nullopt, main, std::nullopt, small, std::nullopt, small, std::nullopt}},
        {"one-reflection", {main, reflection, main, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"small-reflections", {main, small, main, small, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"misfit-main", {odd, reflection, main, reflection, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"empty", {}},
    };
    // The "empty" seed has all eight files absent, so it is just eight 4-byte markers, 32 bytes of
    // 0xFF.
    for (const auto& [name, files] : seeds) writeFile(folder / name, qvfuzz::trashFolderInput(files));
}

void writeQVImageSeeds(const fs::path& folder)
{
    // Each inner list is one command line, one string per argument. Valid lines stand beside ones
    // with unknown options, numbers too large for 32 bits, nan and infinities.
    const std::vector<std::vector<std::string>> lines = {
        {"--help"},
        {"info", "in.png", "missing.png", "set"},
        {"pixel", "in.png", "3", "4"},
        {"pixel", "in.png", "-1", "99999999999"},
        {"in.png", "resize", "12", "7", "fit", "5", "9", "fill", "9", "5", "copy", "out.png"},
        {"in.png", "crop", "1", "1", "5", "5", "crop-top", "0", "1", "3", "3", "crop-ellipse", "0", "0", "3", "2", "out.png"},
        {"in.png", "cropped", "-2", "1.5", "40", "3", "out.png"},
        {"in.png", "rotate", "33.5", "rotated", "-90", "out.tiff"},
        {"in.png", "draw", "in.png", "1", "2", "3", "4", "ellipse", "0", "0", "6", "6", "1", "0", "0", "0.5", "out.png"},
        {"in.png", "invert", "brightness", "1.5", "quality", "0.25", "set-pixel", "1", "1", "0", "1", "0", "1", "out.png"},
        {"in.png", "brightness", "nan", "out.png"},
        {"in.png", "resize", "1e300", "-inf", "out.png"},
        {"trash-read", "set"},
        {"trash-read", "simple"},
        {"trash-write", "big.png", "big.png", "out"},
        {"trash-write", "in.png", "big.png", "out"},
        {"in.png", "copy", "out.jpg"},
        {"--quality", "5", "in.png", "fit", "4", "4", "out.webp"},
        {"in.png", "rotate", "90", "--format", "tiff", "-"},
        {"--format=jpeg", "--quality=100", "in.png", "-"},
        {"info", "-", "in.png", "big.png", "set", "--debug"},
        {"-", "copy", "out.png"},
        {"--version"},
        {"-h"},
        {"in.png", "copy", "out.gif"},
        {"pixel", "in.png", "9", "9", "--debug"},
        {"--", "in.png", "OUT.TIFF"},
        {"in.png", "--bogus", "out.png"},
    };
    int index = 0;
    for (const auto& words : lines) {
        std::string text;
        // Every word ends in a newline, the last one too: trash-read and set become
        // "trash-read\nset\n". A word holding a newline itself would count as two.
        for (const std::string& word : words) text += word + '\n';
        // The name comes from the position in the list, so new lines are best added at the end;
        // one put in the middle renames all the seeds after it.
        writeFile(folder / ("line" + std::to_string(index++)), Bytes(text.begin(), text.end()));
    }
}

// Pictures that carry colour: embedded profiles of every model, PNG's colour chunks,
// a damaged profile and CIELab, so that fuzzing reaches the conversions.
std::vector<std::pair<std::string, Bytes>> colourFiles()
{
    using namespace imageiotest;
    const Bytes p3 = displayP3Profile(), cmyk = cmykProfile();
    // The XOR below changes every byte it touches but not the length, so the size stated in the
    // profile's header still matches.
    Bytes damaged = p3;
    // Tag contents scrambled, header and tag table intact (libpng checks those).
    for (std::size_t i = damaged.size() - 60; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    std::vector<std::pair<std::string, Bytes>> files;
    auto png = [&](const char* name, int type, const Bytes& profile, double gamma, bool sRGB) {
        PNGFixture f{4, 3, type, 8};
        // Any type other than grey and RGB is counted as four channels, so a palette or grey-alpha
        // picture would need a case of its own here.
        f.samples.resize(4 * 3 * (type == PNG_COLOR_TYPE_GRAY ? 1 : type == PNG_COLOR_TYPE_RGB ? 3 : 4));
        for (std::size_t i = 0; i < f.samples.size(); ++i) f.samples[i] = static_cast<unsigned>(i * 37 % 256);
        f.iccProfile = profile;
        f.gamma = gamma;
        f.sRGBChunk = sRGB;
        files.emplace_back(name, writePNG(f));
    };
    png("png-colour-p3", PNG_COLOR_TYPE_RGB_ALPHA, p3, 0, false);
    // The gamma, about 1/2.2, gives this file a second colour description beside the damaged
    // profile.
    png("png-colour-damaged", PNG_COLOR_TYPE_RGB, damaged, 0.45455, false);
    png("png-colour-gamma", PNG_COLOR_TYPE_GRAY, {}, 0.8, false);
    // The two chunks disagree here, as sRGB goes with a gamma of about 1/2.2, not 1.0. By the PNG
    // standard the sRGB chunk takes precedence.
    png("png-colour-srgb", PNG_COLOR_TYPE_RGB, {}, 1.0, true);
    // This has to stay the last PNG made before the set-aside one, which takes its bytes from
    // files.back(). It is RGB, as the P3 profile put into it requires.
    png("png-colour-gamma-rgb", PNG_COLOR_TYPE_RGB, {}, 0.45455, false);
    // A profile libpng sets aside (its header's rendering intent is 0x01000000), which the
    // decoder reads from the chunk itself.
    Bytes setAside = p3;
    // The rendering intent is a big-endian 32-bit number at offset 64 of an ICC header, so this
    // sets its highest byte; the defined intents are 0 to 3.
    setAside[64] = 0x01;
    files.emplace_back("png-colour-set-aside", withICCPChunk(files.back().second, setAside));
    // The component count must agree with both the colour space and the profile: 3 for P3, 4 for
    // CMYK. The samples wrap at a byte, so i = 5 gives 265, stored as 9.
    auto jpeg = [&](const char* name, int space, int components, const Bytes& profile) {
        JPEGFixture f{8, 8, space};
        f.samples.resize(8 * 8 * components);
        for (std::size_t i = 0; i < f.samples.size(); ++i) f.samples[i] = static_cast<std::uint8_t>(i * 53);
        f.iccProfile = profile;
        files.emplace_back(name, writeJPEG(f));
    };
    jpeg("jpeg-colour-p3", JCS_RGB, 3, p3);
    jpeg("jpeg-colour-cmyk", JCS_CMYK, 4, cmyk);
    // Width and height keep the fixture's defaults, and the loop reads them from it. The parameter
    // samples hides the function of that name inside this lambda.
    auto tiff = [&](const char* name, std::uint16_t photometric, std::uint16_t samples, const Bytes& profile) {
        TIFFPageFixture f;
        f.photometric = photometric;
        f.samplesPerPixel = samples;
        for (std::size_t i = 0; i < std::size_t{f.width} * f.height * samples; ++i)
            f.samples.push_back(static_cast<unsigned>(i * 29 % 256));
        f.iccProfile = profile;
        files.emplace_back(name, writeTIFF({f}));
    };
    tiff("tiff-colour-p3", PHOTOMETRIC_RGB, 3, p3);
    tiff("tiff-colour-cmyk", PHOTOMETRIC_SEPARATED, 4, cmyk);
    // CIELab values describe colours without a device profile, so none is passed.
    tiff("tiff-colour-lab", PHOTOMETRIC_CIELAB, 3, {});
    TIFFPageFixture lab;
    lab.photometric = PHOTOMETRIC_CIELAB;
    lab.samplesPerPixel = 3;
    lab.bitsPerSample = 16;
    // The x and y chromaticities of the D65 white point; the 8-bit Lab picture above sets none.
    lab.whitePoint = std::array<float, 2>{0.3127f, 0.3290f};
    for (std::size_t i = 0; i < std::size_t{lab.width} * lab.height * 3; ++i)
        lab.samples.push_back(static_cast<unsigned>(i * 7919 % 65536));
    files.emplace_back("tiff-colour-lab16-d65", writeTIFF({lab}));
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_corpus_generator OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<std::pair<std::string, Bytes>> images;
    // The makers share one signature, which lets them stand in one list. Each returned vector
    // lives until its inner loop ends, so its files can be moved out.
    for (auto maker : {pngFiles, jpegFiles, tiffFiles, webpFiles, colourFiles})
        for (auto& file : maker()) images.push_back(std::move(file));
    // Files found by fuzzing sit beside the seeds under their hash names and stay.
    for (const char* target : {"image", "bitmap_ops", "trash_folder", "qvimage_args"})
        fs::create_directories(out / target);
    // The picture's name is its file name, so names must be unique across all the makers or a
    // later picture overwrites an earlier one.
    for (const auto& [name, bytes] : images) writeFile(out / "image" / name, bytes);
    // One picture of each format is enough to reach every operation.
    std::vector<std::pair<std::string, Bytes>> operationPictures;
    // Matching is by exact name, and a name that no maker produces is passed over without a
    // message. The five matches give ten seeds, an ordinary and a hostile one each.
    for (const auto& file : images)
        if (file.first == "png-rgba8" || file.first == "png-palette2-adam7" || file.first == "jpeg-rgb" ||
            file.first == "tiff-rgba-assoc8" || file.first == "webp-lossless-alpha")
            operationPictures.push_back(file);
    writeBitmapOperationSeeds(out / "bitmap_ops", operationPictures);
    writeTrashFolderSeeds(out / "trash_folder");
    writeQVImageSeeds(out / "qvimage_args");
    // Counts only the pictures in the image folder, not the operation, Trash or command-line
    // seeds.
    std::cout << images.size() << " pictures written to " << out << '\n';
    return 0;
}
