// Decoding converts tagged pictures to sRGB, as lcms2 itself converts the same device
// colours (within ΔE76 1), and leaves untagged and sRGB-tagged ones untouched.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/ColourConversion_p.h"
#include "platform/imageio/ColourProfile_p.h"
#include "platform/imageio/ColourProfiles.h"
#include "platform/imageio/FixtureWriters.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/mux.h>

#include <cstring>
#include <functional>
#include <thread>

namespace imageiotest {
namespace {

// 16 × 16 gives 256 pixels, so a picture has room for each 8-bit grey exactly once. greySamples
// relies on that.
constexpr std::size_t kSide = 16;

// Colours spread over the cube, the primaries and secondaries at full strength among them.
std::array<std::uint8_t, 3> colourAt(std::size_t i)
{
    // The first eight pixels of a colour picture are these corners, so clipping at the gamut's
    // edge is tested whatever the rest contains.
    static constexpr std::array<std::uint8_t, 3> kCorners[] = {
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    if (i < std::size(kCorners)) return kCorners[i];
    // The casts wrap modulo 256, so an index of any size gives a valid byte. For i = 8 the
    // products are 296, 739 and 431, which become {40, 227, 175}.
    return {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91 + 11), static_cast<std::uint8_t>(i * 53 + 7)};
}

std::vector<unsigned> rgbSamples()
{
    std::vector<unsigned> samples;
    for (std::size_t i = 0; i < kSide * kSide; ++i)
        for (std::uint8_t c : colourAt(i)) samples.push_back(c);
    return samples;
}

// Pixel i holds the grey value i, from 0 to 255 without gaps or repeats, so a transfer curve is
// checked at each 8-bit input.
std::vector<unsigned> greySamples()
{
    std::vector<unsigned> samples;
    for (std::size_t i = 0; i < kSide * kSide; ++i) samples.push_back(static_cast<unsigned>(i));
    return samples;
}

// Reuses the colour bytes as C, M and Y and adds a black that runs through 0..199. Pixel 7, for
// example, gets 7 × 29 % 200 = 3. Whether a high value means much ink or little depends on the
// file format: see jpegInks and tiffInks.
std::vector<unsigned> cmykSamples()
{
    std::vector<unsigned> samples;
    for (std::size_t i = 0; i < kSide * kSide; ++i) {
        const auto c = colourAt(i);
        samples.insert(samples.end(), {c[0], c[1], c[2], static_cast<unsigned>(i * 29 % 200)});
    }
    return samples;
}

// Narrows the samples to bytes. Nothing is lost because the three generators used with it stay
// below 256.
Bytes bytesOf(const std::vector<unsigned>& samples)
{
    return Bytes(samples.begin(), samples.end());
}

// With an empty profile and a gamma of 0 this gives the untagged twin: the same samples without a
// colour tag, which the tests use as their baseline.
Bytes pngOf(int colorType, const Bytes& profile, double gamma = 0)
{
    PNGFixture f;
    f.width = f.height = kSide;
    f.colorType = colorType;
    f.samples = colorType == PNG_COLOR_TYPE_GRAY ? greySamples() : rgbSamples();
    f.iccProfile = profile;
    f.gamma = gamma;
    return writePNG(f);
}

Bytes jpegOf(int colourSpace, const Bytes& profile)
{
    JPEGFixture f;
    f.width = f.height = kSide;
    f.colourSpace = colourSpace;
    // The generator must supply as many components per pixel as the colour space has: one for
    // grey, four for CMYK, and three for whatever else is passed.
    f.samples = bytesOf(colourSpace == JCS_GRAYSCALE ? greySamples() : colourSpace == JCS_CMYK ? cmykSamples() : rgbSamples());
    f.iccProfile = profile;
    return writeJPEG(f);
}

Bytes tiffOf(std::uint16_t photometric, const Bytes& profile)
{
    TIFFPageFixture p;
    p.width = p.height = kSide;
    p.photometric = photometric;
    // Must agree with the generator picked on the next line, since the sample count is width ×
    // height × samplesPerPixel: 256 for grey, 1024 for separated inks, 768 otherwise.
    p.samplesPerPixel = photometric == PHOTOMETRIC_MINISBLACK ? 1 : photometric == PHOTOMETRIC_SEPARATED ? 4 : 3;
    p.samples = photometric == PHOTOMETRIC_MINISBLACK ? greySamples() : photometric == PHOTOMETRIC_SEPARATED ? cmykSamples() : rgbSamples();
    p.iccProfile = profile;
    return writeTIFF({p});
}

Bytes webpOf(const Bytes& profile)
{
    Picture straight{kSide, kSide, {}};
    for (std::size_t i = 0; i < kSide * kSide; ++i) {
        const auto c = colourAt(i);
        // The order here is R, G, B, A with alpha last, unlike the pictures from argbOf, where
        // alpha comes first.
        straight.pixels.push_back({c[0], c[1], c[2], 255});
    }
    const Bytes plain = writeWebP(straight, true);
    if (profile.empty()) return plain;
    const WebPData input{plain.data(), plain.size()};
    // The 1 makes the mux copy its input, so it does not depend on the buffer behind plain.
    WebPMux* mux = WebPMuxCreate(&input, 1);
    const WebPData chunk{profile.data(), profile.size()};
    WebPData assembled{};
    // The && chain stops at the first failure, and a null mux is not passed on. In that case
    // assembled keeps its zeroed state and the copy below is empty.
    const bool ok = mux && WebPMuxSetChunk(mux, "ICCP", &chunk, 1) == WEBP_MUX_OK && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    // The bytes are copied out first because WebPDataClear frees the assembled buffer. Both
    // clean-ups come before the throw, so a refused profile leaks neither the mux nor the buffer.
    Bytes out(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    if (!ok) throw std::runtime_error("libwebpmux refused the profile");
    return out;
}

// Runs the decoder under test and returns its pixels as A, R, G, B. A failed decode becomes an
// exception, which GoogleTest reports as a failure of the running test, so callers need no null
// check.
Picture decoded(const Bytes& file)
{
    const ImageHandle image = decodeImage(file);
    if (!image) throw std::runtime_error("the fixture does not decode");
    return argbOf(image.get());
}

// What the reference converts: the untagged twin's decoded colours.
std::vector<std::array<double, 4>> rgbDevice(const Bytes& untagged)
{
    std::vector<std::array<double, 4>> device;
    // Index 0 is alpha, so the colour starts at 1. The fourth slot is filler that lets RGB, grey
    // and ink colours share one array type. Taking the colours from a decoded twin instead of the
    // generator keeps the loss of JPEG coding out of the comparison, since both files went through
    // the same encoder.
    for (const Pixel& p : decoded(untagged).pixels) device.push_back({p[1] / 255.0, p[2] / 255.0, p[3] / 255.0, 0});
    return device;
}

std::vector<std::array<double, 4>> greyDevice(const Bytes& untagged)
{
    std::vector<std::array<double, 4>> device;
    // A decoded grey has equal red, green and blue, so red alone gives the single device value.
    // The other slots are filler.
    for (const Pixel& p : decoded(untagged).pixels) device.push_back({p[1] / 255.0, 0, 0, 0});
    return device;
}

// The stored C, M, Y, K samples as libjpeg gives them (inverted, as Adobe writes them).
std::vector<std::array<double, 4>> jpegInks(const Bytes& file)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard handler ends the process on a fatal error, so this function is
    // meant for files that jpegOf has just written.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which sets a default output space, and starting the
    // decompression, which fixes it. libjpeg then delivers four plain ink samples per pixel even
    // if the file stores them as YCCK.
    cinfo.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&cinfo);
    // output_width is valid from jpeg_start_decompress on, so the row cannot be sized earlier.
    std::vector<JSAMPLE> row(cinfo.output_width * 4);
    std::vector<std::array<double, 4>> inks;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW target = row.data();
        jpeg_read_scanlines(&cinfo, &target, 1);
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            std::array<double, 4> ink;
            // Turns the inverted byte into the 0..100 percent that lcms2 expects of floating-point
            // inks: 255 is no ink, 0 is full ink, and 55 becomes 200 × 100 / 255 = 78.4.
            for (int c = 0; c < 4; ++c) ink[c] = (255 - row[x * 4 + c]) * 100.0 / 255;
            inks.push_back(ink);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return inks;
}

// Takes the inks straight from the generator in the order tiffOf wrote them. Here a high sample
// means much ink, so 255 is 100 percent and no inversion is needed, unlike in jpegInks.
std::vector<std::array<double, 4>> tiffInks()
{
    std::vector<std::array<double, 4>> inks;
    const auto samples = cmykSamples();
    for (std::size_t i = 0; i < samples.size(); i += 4)
        inks.push_back({samples[i] * 100.0 / 255, samples[i + 1] * 100.0 / 255, samples[i + 2] * 100.0 / 255,
                        samples[i + 3] * 100.0 / 255});
    return inks;
}

// One row of the table for ConvertsAsLcms2DoesWithinOneDeltaE. The test fetches the profile,
// builds a tagged and an untagged file with it, and hands both to device to learn which colours
// lcms2 should convert for comparison.
struct ColourCase {
    const char* name;
    std::function<Bytes()> profile;  // empty result: the L*a*b* page
    // Called twice per case, with the profile and with empty Bytes. Apart from the colour tags the
    // two results must hold the same picture, or the twin's colours would not be those of the
    // tagged file.
    std::function<Bytes(const Bytes&)> file;
    // The lcms2 layout of what device returns. It must match in channel count and scale: 0..1 for
    // RGB and grey, 0..100 for CMYK.
    cmsUInt32Number format;
    // Gets both files because the sources differ: RGB and grey cases read the twin, the CMYK JPEG
    // reads the stored inks of the tagged file, and the CMYK TIFF needs neither.
    std::function<std::vector<std::array<double, 4>>(const Bytes& untagged, const Bytes& tagged)> device;
};

Bytes adobeRGB() { return systemProfile("compatibleWithAdobeRGB1998.icc"); }
Bytes grey() { return systemProfile("Gray.icc"); }

auto rgbFromTwin = [](const Bytes& untagged, const Bytes&) { return rgbDevice(untagged); };
auto greyFromTwin = [](const Bytes& untagged, const Bytes&) { return greyDevice(untagged); };

// Profiles and files are given as functions, so nothing is read or encoded while this table is
// initialised; a missing system profile then fails its own case instead of the program's start.
// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
const ColourCase kColourCases[] = {
    {"PNGAdobeRGB", adobeRGB, [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_RGB, p); }, TYPE_RGB_DBL, rgbFromTwin},
    // iCCP outranks gAMA.
    {"PNGDisplayP3OverGamma", displayP3Profile, [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_RGB, p, p.empty() ? 0 : 1.0); },
     TYPE_RGB_DBL, rgbFromTwin},
    {"PNGGreyProfile", grey, [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_GRAY, p); }, TYPE_GRAY_DBL, greyFromTwin},
    {"PNGLStarCurves", [] { return systemProfile("LStar-RGB.icc"); }, [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_RGB, p); },
     TYPE_RGB_DBL, rgbFromTwin},
    {"PNGLUTProfile", [] { return rgbLUTProfile(17); }, [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_RGB, p); },
     TYPE_RGB_DBL, rgbFromTwin},
    {"JPEGAdobeRGB", adobeRGB, [](const Bytes& p) { return jpegOf(JCS_RGB, p); }, TYPE_RGB_DBL, rgbFromTwin},
    {"JPEGProfileInSeveralSegments", largeDisplayP3Profile, [](const Bytes& p) { return jpegOf(JCS_RGB, p); }, TYPE_RGB_DBL,
     rgbFromTwin},
    {"JPEGGreyProfile", grey, [](const Bytes& p) { return jpegOf(JCS_GRAYSCALE, p); }, TYPE_GRAY_DBL, greyFromTwin},
    {"JPEGCMYK", cmykProfile, [](const Bytes& p) { return jpegOf(JCS_CMYK, p); }, TYPE_CMYK_DBL,
     [](const Bytes&, const Bytes& tagged) { return jpegInks(tagged); }},
    {"TIFFAdobeRGB", adobeRGB, [](const Bytes& p) { return tiffOf(PHOTOMETRIC_RGB, p); }, TYPE_RGB_DBL, rgbFromTwin},
    {"TIFFGreyProfile", grey, [](const Bytes& p) { return tiffOf(PHOTOMETRIC_MINISBLACK, p); }, TYPE_GRAY_DBL, greyFromTwin},
    {"TIFFCMYK", cmykProfile, [](const Bytes& p) { return tiffOf(PHOTOMETRIC_SEPARATED, p); }, TYPE_CMYK_DBL,
     [](const Bytes&, const Bytes&) { return tiffInks(); }},
    {"WebPDisplayP3", displayP3Profile, webpOf, TYPE_RGB_DBL, rgbFromTwin},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColourCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ColourDecodeTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDecodeTest, ConvertsAsLcms2DoesWithinOneDeltaE)
{
    const ColourCase& c = GetParam();
    const Bytes profile = c.profile();
    ASSERT_FALSE(profile.empty()) << "icc-profiles-free is not installed (scripts/setup installs it)";
    const Bytes tagged = c.file(profile), untagged = c.file({});
    const Picture converted = decoded(tagged);
    // The reference path bypasses the decoder's own colour conversion: lcms2 takes the device
    // colours through the profile to L*a*b*, and the decoded picture is brought to the same space
    // for the comparison.
    const auto expected = referenceLab(profile, c.format, c.device(untagged, tagged));
    std::size_t worst = 0;
    const double deltaE = largestDeltaE76(labOfSRGB(converted), expected, &worst);
    EXPECT_LE(deltaE, 1.0) << "pixel " << worst << " decoded as " << describe(converted.pixels[worst]);
    // The tag made a difference somewhere (the reference is not the identity).
    EXPECT_FALSE(picturesMatch(converted, decoded(untagged)));
}

INSTANTIATE_TEST_SUITE_P(Formats, ColourDecodeTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// May share its suite name with the fixture class above, because the parameterised tests are
// registered under the prefixed name Formats/ColourDecodeTest.
TEST(ColourDecodeTest, CIELabPageConvertsAsLcms2Does)
{
    TIFFPageFixture page;
    page.width = page.height = kSide;
    page.photometric = PHOTOMETRIC_CIELAB;
    page.samplesPerPixel = 3;
    std::vector<std::array<double, 4>> lab;
    for (std::size_t i = 0; i < kSide * kSide; ++i) {
        const auto c = colourAt(i);
        page.samples.insert(page.samples.end(), {c[0], c[1], c[2]});
        // Reads the bytes as 8-bit CIELab does: L* spread over 0..255, a* and b* as signed bytes.
        // Pixel 8, {40, 227, 175}, is therefore L* 15.7, a* -29, b* -81.
        lab.push_back({c[0] * 100.0 / 255, static_cast<double>(static_cast<std::int8_t>(c[1])),
                       static_cast<double>(static_cast<std::int8_t>(c[2])), 0});
    }
    const Picture converted = decoded(writeTIFF({page}));
    std::size_t worst = 0;
    EXPECT_LE(largestDeltaE76(labOfSRGB(converted), referenceLab({}, TYPE_Lab_DBL, lab), &worst), 1.0)
        << "pixel " << worst << " decoded as " << describe(converted.pixels[worst]);
}

// sRGB's transfer function, for the gamma formula below.
double sRGBEncoded(double linear)
{
    // The linear piece near black and the power piece meet at about 0.04045. The input is linear
    // light in 0..1; 0.5, for example, encodes to about 0.735.
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

TEST(ColourDecodeTest, GammaOnlyPNGFollowsTheGammaFormula)
{
    // The values are file gammas as gAMA states them, so the decoding exponents are 1.8, 1 and
    // about 3.33.
    for (const double gamma : {1 / 1.8, 1.0, 0.3}) {
        for (const int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB}) {
            const Picture picture = decoded(pngOf(colorType, {}, gamma));
            const std::vector<unsigned> samples = colorType == PNG_COLOR_TYPE_GRAY ? greySamples() : rgbSamples();
            const std::size_t channels = colorType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
            int worst = 0;
            for (std::size_t i = 0; i < picture.pixels.size(); ++i)
                for (std::size_t c = 0; c < 3; ++c) {
                    // Linear light is sample^(1 / gamma); sRGB encodes it for the display.
                    const double linear = std::pow(samples[i * channels + (channels == 1 ? 0 : c)] / 255.0, 1 / gamma);
                    // With gamma 1.0, for example, a sample of 128 is linear 0.502, which encodes
                    // to 0.737 and so to the byte 188.
                    const long expected = std::lround(255 * sRGBEncoded(linear));
                    // The c + 1 skips alpha, which comes first. For a grey file the three channels
                    // are compared with the one sample of that pixel.
                    worst = std::max(worst, static_cast<int>(std::abs(picture.pixels[i][c + 1] - expected)));
                }
            EXPECT_LE(worst, 1) << "gamma " << gamma << ", colour type " << colorType;
        }
    }
}

// A copy of `profile` whose red colorant tag no longer holds an XYZ value.
Bytes damagedProfile(Bytes profile)
{
    // ICC profiles store their numbers big-endian. The reads are not range-checked, so the
    // function expects an intact profile.
    auto big = [&](std::size_t at) {
        return std::uint32_t{profile[at]} << 24 | std::uint32_t{profile[at + 1]} << 16 | std::uint32_t{profile[at + 2]} << 8 |
               profile[at + 3];
    };
    // An ICC profile has a 128-byte header, then the tag count, then from byte 132 the tag table
    // with 12 bytes per entry: signature, offset and size.
    const std::uint32_t tags = big(128);
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t entry = 132 + i * 12;
        // The offset at entry + 4 leads to the tag's data, which begins with its type signature.
        // Overwriting just those four bytes keeps the header and tag table valid, so the profile
        // still looks sound until the red colorant is read.
        if (std::memcmp(profile.data() + entry, "rXYZ", 4) == 0) std::memcpy(profile.data() + big(entry + 4), "junk", 4);
    }
    return profile;
}

// A copy of `profile` whose header names a device class and a colour space that do
// not exist: lcms2 opens it, and the numbers are no value of its enumerations.
Bytes unknownSpaceProfile(Bytes profile)
{
    // In the ICC header bytes 12 to 15 are the device class and 16 to 19 the colour space, so
    // eight bytes cover both and stop short of the connection space at 20.
    std::memset(profile.data() + 12, 0xFF, 8);
    return profile;
}

Bytes ownSRGB()
{
    const auto bytes = imageio::sRGBProfileBytes();
    return Bytes(bytes.begin(), bytes.end());
}

// Profiles that must leave the pixels exactly as an untagged file gives them.
struct PassThrough {
    const char* name;
    std::function<Bytes()> profile;
};
// The first two describe sRGB; the others cannot be used for an RGB picture. The damaged, unknown
// and truncated ones derive from a Display P3 profile that does change pixels when intact, so
// unchanged pixels show that the profile was set aside.
const PassThrough kPassThroughs[] = {
    {"SystemSRGB", [] { return systemProfile("sRGB.icc"); }},
    {"OurSRGB", ownSRGB},
    {"Damaged", [] { return damagedProfile(displayP3Profile()); }},
    {"UnknownClassAndSpace", [] { return unknownSpaceProfile(displayP3Profile()); }},
    {"CMYKProfileOnRGB", cmykProfile},
    {"Truncated", [] { Bytes p = displayP3Profile(); p.resize(p.size() / 2); return p; }},
};

TEST(ColourDecodeTest, UntaggedSRGBAndUnusableProfilesLeaveEveryBitAsUntagged)
{
    const std::vector<std::pair<const char*, std::function<Bytes(const Bytes&)>>> formats = {
        {"PNG", [](const Bytes& p) { return pngOf(PNG_COLOR_TYPE_RGB, p); }},
        // libpng writes none of the unusable profiles; the decoder reads such chunks itself.
        {"PNGChunkByHand",
         [](const Bytes& p) { return p.empty() ? pngOf(PNG_COLOR_TYPE_RGB, p) : withICCPChunk(pngOf(PNG_COLOR_TYPE_RGB, {}), p); }},
        {"JPEG", [](const Bytes& p) { return jpegOf(JCS_RGB, p); }},
        {"TIFF", [](const Bytes& p) { return tiffOf(PHOTOMETRIC_RGB, p); }},
        {"WebP", webpOf},
    };
    for (const auto& [format, write] : formats) {
        // The baseline is decoded per format, because a lossy format such as JPEG gives other
        // pixels than PNG for the same samples.
        const Picture untagged = decoded(write({}));
        for (const PassThrough& tag : kPassThroughs) {
            const Bytes profile = tag.profile();
            ASSERT_FALSE(profile.empty()) << tag.name;
            // Written before the capture starts, so that messages printed while the fixture is
            // written do not count against the decoder.
            const Bytes file = write(profile);
            ::testing::internal::CaptureStderr();
            const ImageHandle image = decodeImage(file);
            // The capture has to end before the ASSERT below, which would leave the function with
            // stderr still redirected.
            const std::string printed = ::testing::internal::GetCapturedStderr();
            ASSERT_TRUE(image) << format << " with " << tag.name;
            EXPECT_TRUE(picturesMatch(argbOf(image.get()), untagged)) << format << " with " << tag.name;
            EXPECT_EQ(printed, "") << format << " with " << tag.name;
        }
    }
}

TEST(ColourDecodeTest, PNGChunksThatMeanSRGBLeaveEveryBitAsUntagged)
{
    const Picture untagged = decoded(pngOf(PNG_COLOR_TYPE_RGB, {}));
    PNGFixture chunk;
    chunk.width = chunk.height = kSide;
    chunk.colorType = PNG_COLOR_TYPE_RGB;
    chunk.samples = rgbSamples();
    chunk.sRGBChunk = true;
    chunk.gamma = 1.0;  // the sRGB chunk outranks gAMA
    EXPECT_TRUE(picturesMatch(decoded(writePNG(chunk)), untagged));
    // A profile that libpng sets aside (for its header's rendering intent, 0x01000000)
    // does not outrank the sRGB chunk either.
    chunk.gamma = 0;
    // The rendering intent is the big-endian number at header bytes 64 to 67, so byte 64 is its
    // highest.
    Bytes setAside = displayP3Profile();
    setAside[64] = 0x01;
    EXPECT_TRUE(picturesMatch(decoded(withICCPChunk(writePNG(chunk), setAside)), untagged));
    // The counter-check: without the sRGB chunk the same profile does change the pixels. The match
    // above therefore comes from the chunk's precedence and not from the profile being unreadable.
    EXPECT_FALSE(picturesMatch(decoded(withICCPChunk(pngOf(PNG_COLOR_TYPE_RGB, {}), setAside)), untagged));
}

// Pictures whose colours real files get wrong unless read exactly as their tags say,
// each held to lcms2's own floating-point conversion of the same colours.
struct ExactCase {
    const char* name;
    std::function<Bytes()> file;
    std::function<std::vector<std::array<double, 3>>()> expected;  // L*a*b* (D50) of each pixel
    double fraction;  // of the pixels, that must stay within the limit
    double limit;     // ΔE76
    const char* needs = nullptr;  // a system file, when the case needs one
};

// Every grey from black up, in an RGB file, for the shadows where curves part most.
PNGFixture greyRampPNG(double gamma)
{
    PNGFixture f;
    f.width = f.height = kSide;
    f.colorType = PNG_COLOR_TYPE_RGB;
    for (unsigned g : greySamples()) f.samples.insert(f.samples.end(), {g, g, g});
    // A gamma of 0.45455 means an exponent of 2.2, close to sRGB's curve in the highlights but not
    // near black. The grey 10 is linear 0.0008 under the power curve and must decode to about 3;
    // taken as sRGB it would stay 10.
    f.gamma = gamma;
    return f;
}

// The L*a*b* (D50) of the test's colours as sRGB.
std::vector<std::array<double, 3>> originalColours()
{
    Picture original{kSide, kSide, {}};
    for (std::size_t i = 0; i < kSide * kSide; ++i) {
        const auto c = colourAt(i);
        // Alpha goes first here, the order in which labOfSRGB also receives decoded pictures.
        original.pixels.push_back({255, c[0], c[1], c[2]});
    }
    return labOfSRGB(original);
}

// The Lab (D50) of the sRGB colours as an L*a*b* relative to D65, as image editors
// write it, in 16-bit TIFF samples (L* over 0..65535, a* and b* signed, × 256).
Bytes d65LabTIFF()
{
    TIFFPageFixture page;
    page.width = page.height = kSide;
    page.photometric = PHOTOMETRIC_CIELAB;
    page.samplesPerPixel = 3;
    page.bitsPerSample = 16;
    // The white point tag tells the decoder that the L*a*b* values are relative to D65. The
    // samples below are computed for exactly this white.
    page.whitePoint = std::array<float, 2>{0.3127f, 0.3290f};
    cmsCIEXYZ d65;
    const cmsCIExyY d65xyY{0.3127, 0.3290, 1};
    cmsxyY2XYZ(&d65, &d65xyY);
    for (const auto& lab50 : originalColours()) {
        const cmsCIELab in{lab50[0], lab50[1], lab50[2]};
        cmsCIEXYZ xyz50, xyz65;
        cmsLab2XYZ(cmsD50_XYZ(), &xyz50, &in);
        // Going from one white to the other needs XYZ: the D50 Lab is turned into XYZ, adapted
        // from D50 to D65, and expressed as Lab against D65. Without the adaptation neutral greys
        // would pick up a tint.
        cmsAdaptToIlluminant(&xyz65, cmsD50_XYZ(), &d65, &xyz50);
        cmsCIELab lab65;
        cmsXYZ2Lab(&d65, &lab65, &xyz65);
        // 655.35 is 65535 / 100, so L* 100 fills the 16-bit range.
        page.samples.push_back(static_cast<unsigned>(std::lround(lab65.L * 655.35)));
        // The cast to a signed and then an unsigned 16-bit number keeps the two's complement
        // pattern in the low 16 bits: -10.5 becomes -2688 and is stored as 62848. Pushed directly,
        // a negative value would set the upper bits of the unsigned sample as well.
        for (double v : {lab65.a, lab65.b})
            page.samples.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256))));
    }
    return writeTIFF({page});
}

// Heavy inks over a middling black, where a printer profile's total-ink limit bends
// its colour table.
std::vector<unsigned> heavyInkSamples()
{
    // The remainders bind before the sums, so C runs over 120..255, M over 90..255, Y over 60..255
    // and K over 90..150. No sample overflows a byte, and each pixel carries at least 360 / 255,
    // or 141 percent, of ink in total.
    std::vector<unsigned> samples;
    for (std::size_t i = 0; i < kSide * kSide; ++i)
        samples.insert(samples.end(), {static_cast<unsigned>(120 + i * 37 % 136), static_cast<unsigned>(90 + i * 91 % 166),
                                       static_cast<unsigned>(60 + i * 53 % 196), static_cast<unsigned>(90 + i * 29 % 61)});
    return samples;
}

// The file, its reference and the skip check use this one name, so the case is skipped exactly
// when the profile it would embed is missing.
constexpr const char* kGhostscriptCMYK = "ghostscript/ps_cmyk.icc";

// A fraction of 1 holds the worst pixel to the limit. The CMYK case accepts 0.99, which lets two
// or three of the 256 pixels lie beyond its wider limit of 3.
const ExactCase kExactCases[] = {
    {"PNGProfileThatLibpngRefuses",
     [] { return withICCPChunk(pngOf(PNG_COLOR_TYPE_GRAY, {}), dotGainGreyProfile()); },
     [] { return referenceLab(dotGainGreyProfile(), TYPE_GRAY_DBL, greyDevice(pngOf(PNG_COLOR_TYPE_GRAY, {}))); }, 1, 1},
    {"TIFFLabRelativeToD65",
     d65LabTIFF, originalColours, 1, 1},
    {"PNGGammaOfAboutSRGBAlone",
     [] { return writePNG(greyRampPNG(0.45455)); },
     [] { return referenceLab(powerCurveProfile(2.2), TYPE_RGB_DBL, rgbDevice(writePNG(greyRampPNG(0)))); }, 1, 1},
    {"PNGGammaOfAboutSRGBBesideSRGBChromaticities",
     [] {
         PNGFixture f = greyRampPNG(0.45455);
         // White, red, green and blue as x, y pairs, the same as sRGB's own. The expected colours
         // equal those of the case without them: naming sRGB's primaries must not turn the stated
         // gamma into sRGB's curve.
         f.chromaticities = std::array<double, 8>{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
         return writePNG(f);
     },
     [] { return referenceLab(powerCurveProfile(2.2), TYPE_RGB_DBL, rgbDevice(writePNG(greyRampPNG(0)))); }, 1, 1},
    {"TIFFCMYKNearInkLimits",
     [] {
         TIFFPageFixture p;
         p.width = p.height = kSide;
         p.photometric = PHOTOMETRIC_SEPARATED;
         p.samplesPerPixel = 4;
         p.samples = heavyInkSamples();
         p.iccProfile = systemProfile(kGhostscriptCMYK);
         return writeTIFF({p});
     },
     [] {
         std::vector<std::array<double, 4>> inks;
         const auto samples = heavyInkSamples();
         for (std::size_t i = 0; i < samples.size(); i += 4)
             inks.push_back({samples[i] * 100.0 / 255, samples[i + 1] * 100.0 / 255, samples[i + 2] * 100.0 / 255,
                             samples[i + 3] * 100.0 / 255});
         return referenceLab(systemProfile(kGhostscriptCMYK), TYPE_CMYK_DBL, inks);
     },
     0.99, 3, kGhostscriptCMYK},
};

void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

class ExactColourTest : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactColourTest, DecodesAsLcms2ConvertsExactly)
{
    const ExactCase& c = GetParam();
    // Checked before c.file() and c.expected(), since both load the system profile.
    if (c.needs && systemProfile(c.needs).empty())
        GTEST_SKIP() << "/usr/share/color/icc/" << c.needs << " is missing (scripts/setup installs libgs-common)";
    const Picture converted = decoded(c.file());
    const auto actual = labOfSRGB(converted), expected = c.expected();
    std::size_t worst = 0;
    const double largest = largestDeltaE76(actual, expected, &worst);
    // The percentile decides the result; the largest difference and its pixel serve the message
    // alone.
    EXPECT_LE(deltaE76Percentile(actual, expected, c.fraction), c.limit)
        << "largest " << largest << " at pixel " << worst << ", decoded as " << describe(converted.pixels[worst]);
}

INSTANTIATE_TEST_SUITE_P(Files, ExactColourTest, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourDecodeTest, OversizedAndHostileProfilesAreIgnoredOrBounded)
{
    const Picture untagged = decoded(tiffOf(PHOTOMETRIC_RGB, {}));
    // Beyond the size limit: a valid profile padded out is not even opened.
    Bytes padded = displayP3Profile();
    // One byte past the limit. The padding follows the complete profile, so its length is the one
    // thing that can disqualify it.
    padded.resize(imageio::kMaxColourProfileBytes + 1);
    EXPECT_TRUE(picturesMatch(decoded(tiffOf(PHOTOMETRIC_RGB, padded)), untagged));
    EXPECT_EQ(imageio::colourConversionForICC(padded, imageio::ColourModel::RGB, imageio::PixelOrder::RGBA), nullptr);
    // Nor is more of it inflated from a PNG chunk that libpng sets aside (for the header's
    // rendering intent).
    Bytes paddedSetAside = padded;
    paddedSetAside[64] = 0x01;
    const Picture untaggedPNG = decoded(pngOf(PNG_COLOR_TYPE_RGB, {}));
    EXPECT_TRUE(picturesMatch(decoded(withICCPChunk(pngOf(PNG_COLOR_TYPE_RGB, {}), paddedSetAside)), untaggedPNG));
    // Cut back by that one byte the profile is converted again, which shows that the limit is
    // inclusive and that the size alone caused the match above.
    paddedSetAside.resize(imageio::kMaxColourProfileBytes);
    EXPECT_FALSE(picturesMatch(decoded(withICCPChunk(pngOf(PNG_COLOR_TYPE_RGB, {}), paddedSetAside)), untaggedPNG));
    // A colour table of 90³ points (4.4 MB) is over the limit too.
    const Bytes huge = rgbLUTProfile(90);
    // Guards the next check: if the limit were raised above this table's size, the profile would
    // be legal and the expectation below would no longer apply.
    ASSERT_GT(huge.size(), imageio::kMaxColourProfileBytes);
    EXPECT_TRUE(picturesMatch(decoded(tiffOf(PHOTOMETRIC_RGB, huge)), untagged));
    // A large legal table still converts, and correctly.
    const Bytes large = rgbLUTProfile(60);
    const Picture converted = decoded(tiffOf(PHOTOMETRIC_RGB, large));
    EXPECT_LE(largestDeltaE76(labOfSRGB(converted), referenceLab(large, TYPE_RGB_DBL, rgbDevice(tiffOf(PHOTOMETRIC_RGB, {})))),
              1.0);
    // A table cut short in the middle is damaged, not read past its end.
    Bytes cut = rgbLUTProfile(33);
    cut.resize(cut.size() - 1000);
    EXPECT_TRUE(picturesMatch(decoded(tiffOf(PHOTOMETRIC_RGB, cut)), untagged));
}

TEST(ColourDecodeTest, AlphaIsKeptAndColoursConvertedBeforePremultiplication)
{
    PNGFixture f;
    f.width = 4;
    f.height = 1;
    f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Four straight RGBA pixels: opaque red, half-transparent red, quarter-opaque green and fully
    // transparent black.
    f.samples = {255, 0, 0, 255, 255, 0, 0, 128, 0, 255, 0, 64, 0, 0, 0, 0};
    f.iccProfile = displayP3Profile();
    const Picture picture = decoded(writePNG(f));
    const auto expected = referenceLab(f.iccProfile, TYPE_RGB_DBL, {{1, 0, 0, 0}, {0, 1, 0, 0}});
    EXPECT_EQ(picture.at(0, 0)[0], 255);
    EXPECT_EQ(picture.at(1, 0)[0], 128);
    EXPECT_EQ(picture.at(2, 0)[0], 64);
    EXPECT_EQ(picture.at(3, 0), (Pixel{0, 0, 0, 0}));
    // The half-transparent red is the opaque red's converted colour, premultiplied.
    const Pixel opaque = picture.at(0, 0);
    // Transfer curves are not linear, so converting after premultiplication would give a different
    // red. The tolerance of 1 covers rounding to bytes.
    for (int c = 1; c < 4; ++c) EXPECT_NEAR(picture.at(1, 0)[c], opaque[c] * 128 / 255.0, 1) << c;
    EXPECT_LE(largestDeltaE76(labOfSRGB(Picture{1, 1, {opaque}}), {expected[0]}), 1.0);
}

TEST(ColourConversionTest, SRGBProfilesNeedNoConversionAndOthersAreBuiltOnce)
{
    using imageio::ColourModel;
    using imageio::PixelOrder;
    for (const Bytes& sRGB : {systemProfile("sRGB.icc"), ownSRGB()})
        EXPECT_EQ(imageio::colourConversionForICC(sRGB, ColourModel::RGB, PixelOrder::RGBA), nullptr);
    const Bytes p3 = displayP3Profile();
    // A null result means that no conversion applies. The checks below compare the handles
    // themselves: the same profile, model and order must return the same object, while another
    // pixel order must have its own.
    const auto first = imageio::colourConversionForICC(p3, ColourModel::RGB, PixelOrder::RGBA);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(imageio::colourConversionForICC(p3, ColourModel::RGB, PixelOrder::RGBA), first);
    EXPECT_NE(imageio::colourConversionForICC(p3, ColourModel::RGB, PixelOrder::ARGB), first);
    // A profile of the wrong model is no conversion.
    EXPECT_EQ(imageio::colourConversionForICC(p3, ColourModel::CMYK, PixelOrder::RGBA), nullptr);
}

// Rows of any length: blocks of vectors, single vectors and the pixels that fill no
// whole vector are converted alike.
TEST(ColourConversionTest, EveryPixelOfARowConvertsAsItWouldAlone)
{
    for (const auto order : {imageio::PixelOrder::RGBA, imageio::PixelOrder::ARGB}) {
        const auto conversion = imageio::colourConversionForICC(adobeRGB(), imageio::ColourModel::RGB, order);
        ASSERT_NE(conversion, nullptr);
        // An odd length leaves a remainder for a vector of two, four, eight or more pixels, so the
        // code for the row's tail runs as well.
        constexpr std::size_t kRow = 203;
        std::vector<std::uint8_t> row;
        for (std::size_t i = 0; i < kRow; ++i) {
            const auto c = colourAt(i);
            // The same bytes serve both orders. In RGBA the last byte is the alpha, in ARGB the
            // first one, so there the alpha is c[0].
            row.insert(row.end(), {c[0], c[1], c[2], static_cast<std::uint8_t>(i * 7)});
        }
        std::vector<std::uint8_t> whole(row.size()), alone = row;
        conversion->convert(row.data(), whole.data(), kRow);
        // Source and destination are the same pixel here, so this also requires convert to work in
        // place.
        for (std::size_t i = 0; i < kRow; ++i) conversion->convert(alone.data() + i * 4, alone.data() + i * 4, 1);
        for (std::size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(whole[i], alone[i], 1) << "byte " << i;
        const std::size_t alpha = order == imageio::PixelOrder::RGBA ? 3 : 0;
        for (std::size_t i = 0; i < kRow; ++i) EXPECT_EQ(whole[i * 4 + alpha], row[i * 4 + alpha]) << "pixel " << i;
    }
}

TEST(ColourDecodeTest, ConcurrentDecodesShareOneConversionAndAgree)
{
    const Bytes file = jpegOf(JCS_RGB, displayP3Profile());
    const Picture expected = decoded(file);
    // Sized before the threads start, so the elements do not move and each thread writes to its
    // own without a lock. The join below must come before the results are read and before the
    // captured references go out of scope.
    std::vector<Picture> results(4);
    std::vector<std::thread> threads;
    for (Picture& result : results)
        threads.emplace_back([&file, &result] {
            for (int i = 0; i < 5; ++i) result = argbOf(decodeImage(file).get());
        });
    for (std::thread& t : threads) t.join();
    for (const Picture& result : results) EXPECT_TRUE(picturesMatch(result, expected));
}

TEST(ColourEncodeTest, TIFFOutputCarriesAnSRGBProfileThatDecodesUntouched)
{
    // Premultiplied A, R, G, B, so no colour exceeds its pixel's alpha. The second pixel shows
    // that partial transparency also survives the round trip.
    Picture argb{2, 1, {{255, 200, 10, 30}, {128, 100, 0, 64}}};
    const ImageHandle image = makeImage(argb);
    CGImageRef pages[] = {image.get()};
    const std::vector<std::uint8_t> tiff = CGImageEncodeTIFF(pages);
    ASSERT_FALSE(tiff.empty());
    // Fixed bytes: the profile adds nothing that changes from one run to the next.
    const auto profile = imageio::sRGBProfileBytes();
    // Needed for the search below: an empty pattern is found at the start of any file, and the
    // check would then prove nothing.
    ASSERT_FALSE(profile.empty());
    const auto at = std::search(tiff.begin(), tiff.end(), profile.begin(), profile.end());
    EXPECT_NE(at, tiff.end());
    const imageio::ProfileHandle opened = imageio::openColourProfile(profile);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(imageio::isSRGBEquivalent(opened.get()));
    EXPECT_TRUE(picturesMatch(decoded(tiff), argb));
}

}  // namespace
}  // namespace imageiotest
