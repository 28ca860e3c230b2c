#pragma once
// Small test files written by calling the codec libraries directly, so that the
// decoder is checked against the reference encoders, not against itself.

#include "platform/imageio/ImageIOTestSupport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace imageiotest {

struct PNGFixture {
    std::size_t width = 3;
    std::size_t height = 2;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<unsigned> samples;  // width × height × channels, at the file's depth
    std::vector<std::array<std::uint8_t, 3>> palette;
    std::vector<std::uint8_t> paletteAlpha;                  // tRNS of a palette file
    std::optional<std::array<std::uint16_t, 3>> transparent;  // tRNS of grey (first) or RGB
    unsigned pixelsPerMetre = 0;                             // pHYs when not 0
    std::vector<std::uint8_t> iccProfile;                    // iCCP when not empty
    bool sRGBChunk = false;
    double gamma = 0;                                        // gAMA when not 0
    std::optional<std::array<double, 8>> chromaticities;     // cHRM: white, red, green, blue x, y
};
Bytes writePNG(const PNGFixture& fixture);
// `png` with an iCCP chunk of `profile` after its header, written byte by byte: libpng
// refuses to write some profiles that real files carry.
Bytes withICCPChunk(const Bytes& png, const Bytes& profile);

struct JPEGFixture {
    std::size_t width = 16;
    std::size_t height = 16;
    int colourSpace = 0;  // J_COLOR_SPACE: grey, RGB or CMYK
    bool progressive = false;
    bool adobeMarker = true;  // CMYK only
    std::vector<std::uint8_t> samples;
    int densityUnit = 0;  // 1 dots per inch, 2 per centimetre
    int density = 0;
    std::vector<std::uint8_t> app1;  // an APP1 segment's payload (EXIF), written when not empty
    std::vector<std::uint8_t> iccProfile;  // APP2 segments (as many as it needs) when not empty
};
Bytes writeJPEG(const JPEGFixture& fixture);
// A grey 24 × 8 JPEG whose JFIF header gives `density` in `unit` (0: an aspect ratio).
Bytes greyJPEGWithDensity(int unit, int density);

struct TIFFPageFixture {
    std::uint32_t width = 3;
    std::uint32_t height = 2;
    std::uint16_t photometric = 1;  // PHOTOMETRIC_*
    std::uint16_t bitsPerSample = 8;
    std::uint16_t samplesPerPixel = 1;
    std::vector<std::uint16_t> extraSamples;  // EXTRASAMPLE_*
    std::vector<unsigned> samples;            // pixel-interleaved, at the file's depth
    std::vector<std::uint16_t> colormap;      // red, green, blue tables of 2^bits entries each
    bool tiled = false;
    bool separatePlanes = false;
    std::uint16_t compression = 1;  // COMPRESSION_*
    float xResolution = 0;          // written when not 0
    float yResolution = 0;
    std::uint16_t resolutionUnit = 2;
    std::uint16_t orientation = 1;  // ORIENTATION_*, written when not 1
    std::vector<std::uint8_t> iccProfile;  // tag 34675 when not empty
    std::optional<std::array<float, 2>> whitePoint;  // WhitePoint (x, y) when set
};
Bytes writeTIFF(const std::vector<TIFFPageFixture>& pages);

// A little-endian TIFF written byte by byte, for what libtiff refuses to write (byte
// counts left out, strips past the end): the header, one directory at offset 8 whose
// entries (in the order given) hold values of up to four bytes inline and longer ones
// after the directory, then `tail`.
struct RawTIFFEntry {
    std::uint16_t tag;
    std::uint16_t type;  // TIFF_SHORT or TIFF_LONG
    std::vector<std::uint32_t> values;
};
Bytes writeRawTIFF(const std::vector<RawTIFFEntry>& entries, const Bytes& tail = {});
// Where writeRawTIFF puts `tail`.
std::size_t rawTIFFTailOffset(const std::vector<RawTIFFEntry>& entries);

// Lossless, or lossy at `quality`; straight R, G, B, A input.
Bytes writeWebP(const Picture& straightRGBA, bool lossless, float quality = 90);

}  // namespace imageiotest
