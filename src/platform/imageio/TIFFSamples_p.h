#pragma once
// The sample layouts of TIFF pages that are converted here row by row (one plane of
// 1, 2, 4, 8 or 16 bits; grey, palette or RGB with an optional alpha, CIELab of 8 or
// 16 bits, or 8-bit CMYK without alpha; in strips or tiles). Everything else goes
// through libtiff's general RGBA reader.

#include "platform/imageio/ColourConversion_p.h"

#include <tiffio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace imageio {

struct TIFFSampleLayout {
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t colourSamples = 1;  // 1 for grey and palette, 3 for RGB and CIELab, 4 for CMYK
    bool hasAlpha = false;
    bool associatedAlpha = false;
    // Palette entries reduced to 8 bits (2^bits of them are used).
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
};

// The current page's layout, when this converter handles it.
std::optional<TIFFSampleLayout> TIFFSimpleSampleLayout(TIFF* tiff);

// The bytes of `width` pixels' samples, rows being byte-aligned.
constexpr std::size_t TIFFSampleRowBytes(const TIFFSampleLayout& layout, std::size_t width)
{
    return (width * layout.samplesPerPixel * layout.bitsPerSample + 7) / 8;
}

// The colour model that the page's samples are in, as a conversion takes them.
ColourModel TIFFColourModel(const TIFFSampleLayout& layout);

// One decoded row of samples (a scanline, or a tile's row) -> premultiplied A, R, G, B,
// through `colour` when there is one. CIELab and CMYK rows need one.
void convertTIFFRow(const TIFFSampleLayout& layout, const std::uint8_t* samples,
                    std::uint8_t* argb, std::size_t width, const ColourConversion* colour);

}  // namespace imageio
