// Decoding every colour type and depth of each format against the pixels the
// reference encoder was given.

#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <functional>
#include <random>
#include <string>

namespace imageiotest {
namespace {

// Samples of `depth` bits as 8-bit values: round(s × 255 / (2^depth − 1)).
std::uint8_t to8(unsigned sample, int depth)
{
    // The shift needs a depth below 32, and `max` is a double so that the division keeps its
    // fraction. At depth 4, sample 7 gives 7 × 255 / 15 = 119. At depth 16, 128 gives 0.498 and so
    // 0, while 129 gives 0.502 and so 1.
    const double max = (1u << depth) - 1;
    return static_cast<std::uint8_t>(std::lround(sample * 255.0 / max));
}

// Random samples, seeded per case, in [0, 2^depth); the extremes come up often.
struct SampleSource {
    // The standard fixes the sequence mt19937 gives for a seed, so a failing case shows the same
    // samples on every run.
    explicit SampleSource(unsigned seed) : random(seed) {}
    unsigned next(int depth)
    {
        // Two of the eight picks force an end of the range, so at least a quarter of the draws, on
        // average, are 0 or the maximum. Plain random 16-bit samples would hardly ever reach
        // either.
        const unsigned max = (1u << depth) - 1, pick = random() % 8;
        if (pick == 0) return 0;
        if (pick == 1) return max;
        // `max + 1` is a power of two, so the remainder of a 32-bit draw favours no value.
        return static_cast<unsigned>(random() % (max + 1));
    }
    // Every call to `next` advances this one state, so an added, dropped or reordered draw changes
    // all the samples after it.
    std::mt19937 random;
};

// A file with the picture it must decode to. `file` is a closure, so the encoder runs inside the
// test body and not while the cases are being listed; `expected` is worked out beforehand, from
// the samples and not from the file. Only the JPEG cases and the lossy WebP ones raise `tolerance`
// above zero.
struct DecodeCase {
    std::string name;
    std::function<Bytes()> file;
    Picture expected;  // premultiplied A, R, G, B
    int tolerance = 0;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would dump the bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheEncodedPixelsPremultiplied)
{
    const DecodeCase& c = GetParam();
    const Bytes file = c.file();
    const ImageHandle image = decodeImage(file);
    // Fatal, so that `argbOf` below never gets an empty handle.
    ASSERT_TRUE(image) << c.name;
    EXPECT_TRUE(picturesMatch(argbOf(image.get()), c.expected, c.tolerance));
}

// ---- PNG: every colour type and depth, palettes, tRNS, interlacing ----

DecodeCase pngCase(int colorType, int depth, bool interlaced, bool withTRNS, unsigned seed)
{
    // `f` and `expected` are filled side by side from the same draws: `f.samples` takes the raw
    // samples at the file's depth, `expected` their 8-bit premultiplied form. Nine pixels a row
    // also leave the last byte of a row partly filled at depths 1, 2 and 4.
    PNGFixture f;
    f.width = 9;  // 9 × 7 reaches every Adam7 pass
    f.height = 7;
    f.colorType = colorType;
    f.bitDepth = depth;
    f.interlaced = interlaced;
    SampleSource source(seed);
    // Only the palette branch uses this. The shift is capped at 8 because a PNG palette holds no
    // more than 256 colours.
    const int entries = 1 << std::min(depth, 8);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // Depths 1, 2 and 4 get their full 2, 4 and 16 entries. Depth 8 gets 20, so the palette is
        // shorter than the index range, and the sample loop has to reduce its indices to fit.
        for (int i = 0; i < std::min(entries, 20); ++i)
            f.palette.push_back({static_cast<std::uint8_t>(source.next(8)), static_cast<std::uint8_t>(source.next(8)),
                                 static_cast<std::uint8_t>(source.next(8))});
        // One alpha fewer than there are colours: a PNG may end its tRNS table early, and the
        // entries beyond it are opaque. With 4 colours, entries 0 to 2 get an alpha and entry 3
        // stays at 255.
        if (withTRNS)
            for (std::size_t i = 0; i + 1 < f.palette.size(); ++i) f.paletteAlpha.push_back(static_cast<std::uint8_t>(source.next(8)));
    }
    // Grey and palette images both fall through to one channel.
    const int channels = colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : colorType == PNG_COLOR_TYPE_RGB ? 3
                         : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
    Picture expected{f.width, f.height, {}};
    std::vector<unsigned> first;  // the first pixel's samples become the tRNS colour
    for (std::size_t i = 0; i < f.width * f.height; ++i) {
        std::vector<unsigned> s;
        for (int c = 0; c < channels; ++c)
            s.push_back(colorType == PNG_COLOR_TYPE_PALETTE ? source.next(depth) % f.palette.size() : source.next(depth));
        if (i == 0) first = s;
        // Pixels 0, 3, 6 and so on repeat the first one, which makes at least 21 of the 63
        // transparent. Random 16-bit pixels would almost never match the tRNS colour by
        // themselves.
        if (withTRNS && colorType != PNG_COLOR_TYPE_PALETTE && i % 3 == 0) s = first;  // a few transparent ones
        f.samples.insert(f.samples.end(), s.begin(), s.end());
        // Holds R, G, B, A, whereas the pixels of `expected` are A, R, G, B. Both orders share the
        // type `Pixel`, so the compiler won't catch a mix-up; `premultipliedARGB` makes the
        // change.
        Pixel straight;
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            const auto& entry = f.palette[s[0]];
            // An index past the end of the tRNS table means an opaque entry.
            const std::uint8_t alpha = s[0] < f.paletteAlpha.size() ? f.paletteAlpha[s[0]] : 255;
            straight = {entry[0], entry[1], entry[2], alpha};
        } else if (channels <= 2) {
            const std::uint8_t g = to8(s[0], depth);
            straight = {g, g, g, channels == 2 ? to8(s[1], depth) : std::uint8_t{255}};
        } else {
            straight = {to8(s[0], depth), to8(s[1], depth), to8(s[2], depth), channels == 4 ? to8(s[3], depth) : std::uint8_t{255}};
        }
        // The raw samples are compared, not their 8-bit values: two 16-bit colours can round to
        // the same 8 bits, and only the exact one is transparent. Random pixels that happen to
        // equal the first are caught here too.
        if (withTRNS && colorType != PNG_COLOR_TYPE_PALETTE && s == first) straight[3] = 0;
        expected.pixels.push_back(premultipliedARGB(straight));
    }
    // The tRNS colour is given at the file's own depth, so a 2-bit grey stays within 0 to 3 and
    // isn't scaled to 8 bits. Grey repeats its one sample in all three places.
    if (withTRNS && colorType != PNG_COLOR_TYPE_PALETTE) {
        const std::uint16_t g = static_cast<std::uint16_t>(first[0]);
        f.transparent = channels == 1 ? std::array<std::uint16_t, 3>{g, g, g}
                                      : std::array<std::uint16_t, 3>{g, static_cast<std::uint16_t>(first[1]),
                                                                     static_cast<std::uint16_t>(first[2])};
    }
    // Indexed by PNG's colour type number: 0, 2, 3, 4 and 6 exist, and the question marks fill the
    // unused 1 and 5. GoogleTest wants names that are unique and made of letters, digits and
    // underscores, so the parts are joined without separators.
    const char* types[] = {"Grey", "?", "RGB", "Palette", "GreyAlpha", "?", "RGBA"};
    std::string name = std::string("PNG") + types[colorType] + std::to_string(depth) + (interlaced ? "Interlaced" : "") +
                       (withTRNS ? "TRNS" : "");
    // `f` is captured by copy because the closure runs long after this function has returned.
    return {name, [f] { return writePNG(f); }, expected};
}

std::vector<DecodeCase> pngCases()
{
    std::vector<DecodeCase> cases;
    // Each case takes the next seed, so inserting one gives every later PNG case new pictures.
    // Append new cases at the end to keep the others as they are.
    unsigned seed = 1;
    for (bool interlaced : {false, true}) {
        for (int depth : {1, 2, 4, 8, 16}) cases.push_back(pngCase(PNG_COLOR_TYPE_GRAY, depth, interlaced, false, seed++));
        for (int depth : {1, 2, 4, 8}) cases.push_back(pngCase(PNG_COLOR_TYPE_PALETTE, depth, interlaced, false, seed++));
        // PNG allows these three types at 8 and 16 bits only, and a palette at no more than 8,
        // hence the separate depth lists.
        for (int type : {PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA})
            for (int depth : {8, 16}) cases.push_back(pngCase(type, depth, interlaced, false, seed++));
    }
    // No case has tRNS with an alpha type, as PNG forbids the pair; `pngCase` relies on this when
    // it compares whole pixels with the tRNS colour.
    for (int depth : {1, 2, 4, 8}) cases.push_back(pngCase(PNG_COLOR_TYPE_PALETTE, depth, false, true, seed++));
    for (int depth : {2, 8, 16}) cases.push_back(pngCase(PNG_COLOR_TYPE_GRAY, depth, false, true, seed++));
    for (int depth : {8, 16}) cases.push_back(pngCase(PNG_COLOR_TYPE_RGB, depth, false, true, seed++));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PNG, DecodeTest, ::testing::ValuesIn(pngCases()),
                         [](const auto& info) { return info.param.name; });

// ---- JPEG: baseline and progressive; grey, RGB and CMYK (plain and Adobe) ----

// Four flat 8 × 8 quadrants, so that the lossy coding stays close to exact.
constexpr std::array<std::array<std::uint8_t, 3>, 4> kQuadrantColours{{{250, 20, 30}, {10, 240, 60}, {40, 50, 220}, {128, 128, 128}}};

// Numbers the quadrants 0 and 1 along the top, 2 and 3 along the bottom: with side 16, (9, 3)
// gives 1 and (3, 9) gives 2. The one `side` serves both axes, so the picture must be square.
std::size_t quadrantOf(std::size_t x, std::size_t y, std::size_t side) { return (y >= side / 2) * 2 + (x >= side / 2); }

DecodeCase jpegCase(int colourSpace, bool progressive, bool adobe)
{
    JPEGFixture f;
    f.colourSpace = colourSpace;
    f.progressive = progressive;
    f.adobeMarker = adobe;
    Picture expected{f.width, f.height, {}};
    for (std::size_t y = 0; y < f.height; ++y)
        for (std::size_t x = 0; x < f.width; ++x) {
            const auto& rgb = kQuadrantColours[quadrantOf(x, y, f.width)];
            // Grey takes the red component alone, so the quadrants are 250, 10, 40 and 128.
            if (colourSpace == JCS_GRAYSCALE) {
                f.samples.push_back(rgb[0]);
                expected.pixels.push_back({255, rgb[0], rgb[0], rgb[0]});
            } else if (colourSpace == JCS_RGB) {
                f.samples.insert(f.samples.end(), rgb.begin(), rgb.end());
                expected.pixels.push_back({255, rgb[0], rgb[1], rgb[2]});
            } else {
                // Inks with black 40: colour = (1 − ink)(1 − black). Files store
                // 255 − ink with Adobe's marker and, by the common reading, without it.
                const std::uint8_t black = 40;
                // Alpha is set here and the loop fills places 1 to 3.
                Pixel argb{255, 0, 0, 0};
                for (int c = 0; c < 3; ++c) {
                    // For a red of 250 the ink is 5, the file stores 250 again, and the expected
                    // value is 250 × 215 / 255 = 210.8, so 211. A component of 20 comes out as 17.
                    const std::uint8_t ink = static_cast<std::uint8_t>(255 - rgb[c]);
                    f.samples.push_back(static_cast<std::uint8_t>(255 - ink));
                    argb[c + 1] = static_cast<std::uint8_t>(std::lround((255.0 - ink) * (255.0 - black) / 255.0));
                }
                f.samples.push_back(static_cast<std::uint8_t>(255 - black));
                expected.pixels.push_back(argb);
            }
        }
    const std::string space = colourSpace == JCS_GRAYSCALE ? "Grey" : colourSpace == JCS_RGB ? "RGB" : adobe ? "AdobeCMYK" : "CMYK";
    // The tolerance of 4 takes up the rounding of the lossy coding, which even flat blocks don't
    // escape.
    return {std::string("JPEG") + space + (progressive ? "Progressive" : "Baseline"), [f] { return writeJPEG(f); }, expected, 4};
}

std::vector<DecodeCase> jpegCases()
{
    std::vector<DecodeCase> cases;
    for (bool progressive : {false, true}) {
        cases.push_back(jpegCase(JCS_GRAYSCALE, progressive, false));
        cases.push_back(jpegCase(JCS_RGB, progressive, false));
        cases.push_back(jpegCase(JCS_CMYK, progressive, true));
    }
    // CMYK without the marker is tried in baseline only. Its expected picture is the same as with
    // the marker, since `jpegCase` stores the same samples for both.
    cases.push_back(jpegCase(JCS_CMYK, false, false));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JPEG, DecodeTest, ::testing::ValuesIn(jpegCases()),
                         [](const auto& info) { return info.param.name; });

// ---- TIFF: grey, RGB, palette; alpha associated, unassociated or unspecified ----

struct TIFFLayout {
    std::string name;
    std::uint16_t photometric;
    std::uint16_t bits;
    std::uint16_t colourSamples;
    // Shifted by one because EXTRASAMPLE_UNSPECIFIED is itself 0 and would otherwise look like no
    // extra sample. `tiffCase` takes the one off again before it fills the page.
    std::uint16_t extra = 0;  // an EXTRASAMPLE_* kind + 1, 0 for none
    bool tiled = false;
    bool separatePlanes = false;
    std::uint16_t compression = COMPRESSION_NONE;
};

DecodeCase tiffCase(const TIFFLayout& layout, unsigned seed)
{
    TIFFPageFixture f;
    f.width = 9;
    f.height = 7;
    f.photometric = layout.photometric;
    f.bitsPerSample = layout.bits;
    // TIFF counts the extra sample among the samples per pixel, so RGB with alpha is 4.
    f.samplesPerPixel = static_cast<std::uint16_t>(layout.colourSamples + (layout.extra ? 1 : 0));
    if (layout.extra) f.extraSamples = {static_cast<std::uint16_t>(layout.extra - 1)};
    f.tiled = layout.tiled;
    f.separatePlanes = layout.separatePlanes;
    f.compression = layout.compression;
    SampleSource source(seed);
    const int depth = layout.bits;
    std::vector<Pixel> palette;
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        // A TIFF colour map holds all reds, then all greens, then all blues, in 16 bits each. At
        // depth 8 that makes 768 values, and the green of entry 3 sits at 256 + 3 = 259.
        const std::size_t entries = std::size_t{1} << depth;
        f.colormap.resize(entries * 3);
        for (std::size_t i = 0; i < entries; ++i) {
            Pixel p{0, 0, 0, 255};
            for (int c = 0; c < 3; ++c) {
                f.colormap[c * entries + i] = static_cast<std::uint16_t>(source.next(16));
                p[c] = to8(f.colormap[c * entries + i], 16);
            }
            palette.push_back(p);
        }
    }
    // An unspecified extra sample counts as no alpha: it is written with random values, yet the
    // picture is expected to be opaque and its colours untouched.
    const bool hasAlpha = layout.extra == EXTRASAMPLE_ASSOCALPHA + 1 || layout.extra == EXTRASAMPLE_UNASSALPHA + 1;
    const bool associated = layout.extra == EXTRASAMPLE_ASSOCALPHA + 1;
    Picture expected{f.width, f.height, {}};
    for (std::size_t i = 0; i < std::size_t{f.width} * f.height; ++i) {
        // Drawn before the colours because associated colours are limited by it, although it is
        // stored after them.
        const unsigned alpha = layout.extra ? source.next(depth) : (1u << depth) - 1;
        std::vector<unsigned> colour;
        // Associated colour is already multiplied by alpha and so can't exceed it. The remainder
        // by `alpha + 1` keeps it in 0 to alpha, and alpha 0 forces 0 without dividing by zero.
        for (int c = 0; c < layout.colourSamples; ++c)
            colour.push_back(associated ? source.next(depth) % (alpha + 1) : source.next(depth));
        // Samples go in pixel by pixel for the tiled and separate-plane layouts as well; only the
        // flags given to the writer differ.
        f.samples.insert(f.samples.end(), colour.begin(), colour.end());
        if (layout.extra) f.samples.push_back(alpha);
        Pixel rgb;
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            rgb = palette[colour[0]];
        } else if (layout.colourSamples == 1) {
            std::uint8_t g = to8(colour[0], depth);
            // Here 0 is white, so the grey is turned round: a stored 40 is expected as 215.
            if (layout.photometric == PHOTOMETRIC_MINISWHITE) g = static_cast<std::uint8_t>(255 - g);
            rgb = {g, g, g, 255};
        } else {
            rgb = {to8(colour[0], depth), to8(colour[1], depth), to8(colour[2], depth), 255};
        }
        const std::uint8_t a = hasAlpha ? to8(alpha, depth) : std::uint8_t{255};
        // Associated colours are expected just as stored, scaled to 8 bits. Multiplying them by
        // alpha again would darken them.
        if (associated)
            expected.pixels.push_back({a, rgb[0], rgb[1], rgb[2]});
        else
            expected.pixels.push_back(premultipliedARGB({rgb[0], rgb[1], rgb[2], a}));
    }
    return {"TIFF" + layout.name, [f] { return writeTIFF({f}); }, expected};
}

std::vector<DecodeCase> tiffCases()
{
    // The constants carry the same shift by one as `TIFFLayout::extra`.
    constexpr std::uint16_t assoc = EXTRASAMPLE_ASSOCALPHA + 1, unassoc = EXTRASAMPLE_UNASSALPHA + 1,
                            unspecified = EXTRASAMPLE_UNSPECIFIED + 1;
    // After the colour samples come the extra kind, tiled, separate planes and compression. They
    // are positional, so a layout that sets a later one must spell out those before it.
    const std::vector<TIFFLayout> layouts = {
        {"Grey8", PHOTOMETRIC_MINISBLACK, 8, 1},
        {"Grey16", PHOTOMETRIC_MINISBLACK, 16, 1},
        {"WhiteIsZero8", PHOTOMETRIC_MINISWHITE, 8, 1},
        {"GreyAlpha8", PHOTOMETRIC_MINISBLACK, 8, 1, unassoc},
        {"GreyAssociatedAlpha16", PHOTOMETRIC_MINISBLACK, 16, 1, assoc},
        {"RGB8", PHOTOMETRIC_RGB, 8, 3},
        {"RGB16", PHOTOMETRIC_RGB, 16, 3},
        {"RGBAAssociated8", PHOTOMETRIC_RGB, 8, 3, assoc},
        {"RGBAUnassociated8", PHOTOMETRIC_RGB, 8, 3, unassoc},
        {"RGBAAssociated16", PHOTOMETRIC_RGB, 16, 3, assoc},
        {"RGBAUnassociated16", PHOTOMETRIC_RGB, 16, 3, unassoc},
        {"RGBUnspecifiedExtra8", PHOTOMETRIC_RGB, 8, 3, unspecified},
        {"Palette8", PHOTOMETRIC_PALETTE, 8, 1},
        {"Palette4", PHOTOMETRIC_PALETTE, 4, 1},
        {"Palette1", PHOTOMETRIC_PALETTE, 1, 1},
        {"Bilevel1", PHOTOMETRIC_MINISBLACK, 1, 1},
        {"Grey2", PHOTOMETRIC_MINISBLACK, 2, 1},
        {"GreyAlpha4", PHOTOMETRIC_MINISBLACK, 4, 1, unassoc},
        {"TiledGrey16", PHOTOMETRIC_MINISBLACK, 16, 1, 0, true},
        {"TiledRGBAUnassociated8", PHOTOMETRIC_RGB, 8, 3, unassoc, true},
        {"TiledGreyAlpha8", PHOTOMETRIC_MINISBLACK, 8, 1, unassoc, true},
        {"PlanarRGB8", PHOTOMETRIC_RGB, 8, 3, 0, false, true},
        {"LZWRGBAUnassociated8", PHOTOMETRIC_RGB, 8, 3, unassoc, false, false, COMPRESSION_LZW},
        {"DeflateGrey16", PHOTOMETRIC_MINISBLACK, 16, 1, 0, false, false, COMPRESSION_ADOBE_DEFLATE},
    };
    std::vector<DecodeCase> cases;
    // The seeds run from 100 to 123 in list order, so a layout inserted in the middle changes the
    // pictures of those below it.
    unsigned seed = 100;
    for (const TIFFLayout& layout : layouts) cases.push_back(tiffCase(layout, seed++));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TIFF, DecodeTest, ::testing::ValuesIn(tiffCases()),
                         [](const auto& info) { return info.param.name; });

// ---- WebP: lossless and lossy, opaque and with alpha ----

Picture randomStraightPicture(std::size_t width, std::size_t height, bool opaque, unsigned seed)
{
    // Braced lists are evaluated from left to right, so the draws fall to R, G, B, A in that order
    // on every compiler. An opaque picture draws nothing for alpha, so one seed gives different
    // colours with and without it.
    SampleSource source(seed);
    Picture p{width, height, {}};
    for (std::size_t i = 0; i < width * height; ++i)
        p.pixels.push_back({static_cast<std::uint8_t>(source.next(8)), static_cast<std::uint8_t>(source.next(8)),
                            static_cast<std::uint8_t>(source.next(8)), opaque ? std::uint8_t{255} : static_cast<std::uint8_t>(source.next(8))});
    return p;
}

// Lossy coding smears colour across edges, so the lossy cases use one flat colour.
Picture flatPicture(Pixel straightRGBA)
{
    return Picture{32, 32, std::vector<Pixel>(32 * 32, straightRGBA)};
}

std::vector<DecodeCase> webpCases()
{
    // These pictures are straight R, G, B, A, as the writer takes them, and are premultiplied only
    // for the comparison. The lossless cases keep tolerance 0, while the lossy ones allow 12.
    const Picture translucent = randomStraightPicture(9, 7, false, 7), opaque = randomStraightPicture(9, 7, true, 8);
    const Picture flat = flatPicture({250, 20, 30, 255}), flatAlpha = flatPicture({40, 50, 220, 128});
    return {
        {"WebPLosslessAlpha", [translucent] { return writeWebP(translucent, true); }, premultipliedPicture(translucent)},
        {"WebPLosslessOpaque", [opaque] { return writeWebP(opaque, true); }, premultipliedPicture(opaque)},
        {"WebPLossy", [flat] { return writeWebP(flat, false, 95); }, premultipliedPicture(flat), 12},
        {"WebPLossyAlpha", [flatAlpha] { return writeWebP(flatAlpha, false, 95); }, premultipliedPicture(flatAlpha), 12},
    };
}

INSTANTIATE_TEST_SUITE_P(WebP, DecodeTest, ::testing::ValuesIn(webpCases()),
                         [](const auto& info) { return info.param.name; });

// ---- The two pixels the library's format is defined by ----

TEST(DecodeTest, WhiteAtHalfOpacityAndOpaqueRedGiveTheLibrarysBytes)
{
    PNGFixture f;
    f.width = 2;
    f.height = 1;
    f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // White at alpha 128 premultiplies to 255 × 128 / 255 = 128 in each colour, and opaque red
    // stays as it is. The samples go in as R, G, B, A and the bytes must come out as A, R, G, B.
    f.samples = {255, 255, 255, 128, 255, 0, 0, 255};
    const ImageHandle image = decodeImage(writePNG(f));
    ASSERT_TRUE(image);
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image.get());
    EXPECT_EQ(std::vector<std::uint8_t>(argb, argb + 8), (std::vector<std::uint8_t>{128, 128, 128, 128, 255, 255, 0, 0}));
}

}  // namespace
}  // namespace imageiotest
