#include "platform/imageio/TIFFSamples_p.h"

#include "platform/imageio/CIELab_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <algorithm>
#include <cstring>

namespace imageio {
namespace {

bool readAlpha(TIFF* tiff, TIFFSampleLayout& layout)
{
    const int extras = layout.samplesPerPixel - layout.colourSamples;
    if (extras < 0) return false;
    if (extras == 0) return true;
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (!TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0) return true;
    // An unspecified extra sample is not opacity: it is skipped.
    layout.hasAlpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
    layout.associatedAlpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    return true;
}

bool readPalette(TIFF* tiff, TIFFSampleLayout& layout)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    // Some writers store 8-bit values in the 16-bit table; libtiff guesses the same way.
    bool eightBit = true;
    const int entries = 1 << layout.bitsPerSample;
    for (int i = 0; i < entries; ++i) eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    for (int i = 0; i < entries; ++i) {
        const std::uint16_t entry[3] = {red[i], green[i], blue[i]};
        for (int c = 0; c < 3; ++c)
            layout.palette[i][c] = eightBit ? static_cast<std::uint8_t>(entry[c]) : componentFrom16(entry[c]);
    }
    return true;
}

}  // namespace

std::optional<TIFFSampleLayout> TIFFSimpleSampleLayout(TIFF* tiff)
{
    TIFFSampleLayout layout;
    std::uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric)) return std::nullopt;
    if (format != SAMPLEFORMAT_UINT) return std::nullopt;
    if (planar != PLANARCONFIG_CONTIG && layout.samplesPerPixel > 1) return std::nullopt;
    switch (layout.bitsPerSample) {
    case 1: case 2: case 4: case 8: case 16: break;
    default: return std::nullopt;
    }
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        break;
    case PHOTOMETRIC_PALETTE:
        if (layout.bitsPerSample > 8 || !readPalette(tiff, layout)) return std::nullopt;
        break;
    case PHOTOMETRIC_RGB:
        layout.colourSamples = 3;
        break;
    case PHOTOMETRIC_CIELAB:
        if (layout.bitsPerSample < 8) return std::nullopt;
        layout.colourSamples = 3;
        break;
    default:
        return std::nullopt;
    }
    if (!readAlpha(tiff, layout)) return std::nullopt;
    return layout;
}

namespace {
// The layout the library writes its own pictures in, in a loop the compiler vectorises.
void convertAssociatedRGBA8(const std::uint8_t* samples, std::uint8_t* argb, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, samples += 4, argb += 4) {
        const std::uint8_t a = samples[3];
        argb[0] = a;
        argb[1] = std::min(samples[0], a);
        argb[2] = std::min(samples[1], a);
        argb[3] = std::min(samples[2], a);
    }
}
}  // namespace

void convertTIFFRow(const TIFFSampleLayout& layout, const std::uint8_t* samples,
                    std::uint8_t* argb, std::size_t width)
{
    if (layout.photometric == PHOTOMETRIC_RGB && layout.bitsPerSample == 8 && layout.samplesPerPixel == 4 &&
        layout.hasAlpha && layout.associatedAlpha) {
        convertAssociatedRGBA8(samples, argb, width);
        return;
    }
    const std::size_t spp = layout.samplesPerPixel;
    const unsigned bits = layout.bitsPerSample, mask = (1u << (bits < 16 ? bits : 0)) - 1;
    // Samples under 8 bits are packed from the most significant bit of each byte.
    auto rawSample = [&](std::size_t index) -> unsigned {
        const std::size_t bit = index * bits;
        return (samples[bit / 8] >> (8 - bits - bit % 8)) & mask;
    };
    auto sample = [&](std::size_t index) -> unsigned {
        if (bits == 8) return samples[index];
        if (bits == 16) {
            std::uint16_t value;  // libtiff has already put it in native byte order
            std::memcpy(&value, samples + index * 2, 2);
            return componentFrom16(value);
        }
        return rawSample(index) * (255 / mask);  // 255 is a multiple of 1, 3 and 15
    };
    // CIELab samples: L* unsigned over 0..100, a* and b* signed (two's complement).
    auto labSample = [&](std::size_t index, bool isSigned) -> double {
        if (bits == 8) return isSigned ? static_cast<std::int8_t>(samples[index]) : samples[index] * (100.0 / 255);
        std::uint16_t value;
        std::memcpy(&value, samples + index * 2, 2);
        return isSigned ? static_cast<std::int16_t>(value) / 256.0 : value * (100.0 / 65535);
    };
    for (std::size_t x = 0; x < width; ++x, argb += 4) {
        const std::size_t first = x * spp;
        unsigned rgb[3];
        if (layout.photometric == PHOTOMETRIC_CIELAB) {
            const auto srgb = sRGBFromCIELab(labSample(first, false), labSample(first + 1, true),
                                             labSample(first + 2, true));
            for (int c = 0; c < 3; ++c) rgb[c] = srgb[c];
        } else if (layout.photometric == PHOTOMETRIC_RGB) {
            for (int c = 0; c < 3; ++c) rgb[c] = sample(first + c);
        } else if (layout.photometric == PHOTOMETRIC_PALETTE) {
            const unsigned index = bits == 8 ? samples[first] : rawSample(first);
            for (int c = 0; c < 3; ++c) rgb[c] = layout.palette[index][c];
        } else {
            const unsigned grey = sample(first);
            rgb[0] = rgb[1] = rgb[2] = layout.photometric == PHOTOMETRIC_MINISWHITE ? 255 - grey : grey;
        }
        const unsigned a = layout.hasAlpha ? sample(first + layout.colourSamples) : 255;
        argb[0] = static_cast<std::uint8_t>(a);
        for (int c = 0; c < 3; ++c)
            argb[c + 1] = layout.associatedAlpha ? static_cast<std::uint8_t>(std::min(rgb[c], a))
                                                 : premultiplyComponent(rgb[c], a);
    }
}

}  // namespace imageio
