/*
 * Turns decoded rows of TIFF samples into premultiplied A, R, G, B. The page's tags are first read
 * into a layout, or into nothing if its form is not handled; that layout, palette included, then
 * steers the row conversion without further tag reads. A row goes through a colour conversion,
 * through a short loop for 8-bit associated RGBA, or through a general loop for the other depths
 * and models. Associated colour is clamped to its alpha whichever way is taken, since a file can
 * hold colour above it.
 */
#include "platform/imageio/TIFFSamples_p.h"

#include "platform/imageio/PremultipliedPixels_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace imageio {
namespace {

// Needs colourSamples already set for the photometric. Fails only when the page has fewer samples
// than its colour needs, such as RGB with two; extra samples of no declared kind leave the page
// opaque.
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

// The caller must have checked that a sample has at most 8 bits, as the layout's palette holds 256
// entries.
bool readPalette(TIFF* tiff, TIFFSampleLayout& layout)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    // Some writers store 8-bit values in the 16-bit table; libtiff guesses the same way.
    bool eightBit = true;
    const int entries = 1 << layout.bitsPerSample;
    // One component of 256 or more makes the whole table 16-bit, so the scale has to be settled
    // before the first entry is stored.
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
    // With a single sample per pixel, separate planes and interleaved samples are the same bytes,
    // so only pages of several samples are refused.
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
        // The depth is tested first, so that readPalette never runs with 16 bits and 65536
        // entries.
        if (layout.bitsPerSample > 8 || !readPalette(tiff, layout)) return std::nullopt;
        break;
    case PHOTOMETRIC_RGB:
        layout.colourSamples = 3;
        break;
    case PHOTOMETRIC_CIELAB:
        // SampleReader::lab reads only 8 and 16 bits.
        if (layout.bitsPerSample < 8) return std::nullopt;
        layout.colourSamples = 3;
        break;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
        // CMYK rows are handed to the conversion unread, so they must be exactly four bytes a
        // pixel.
        if (inks != INKSET_CMYK || layout.bitsPerSample != 8 || layout.samplesPerPixel != 4) return std::nullopt;
        layout.colourSamples = 4;
        break;
    }
    default:
        return std::nullopt;
    }
    // Comes after the switch, which sets the colour sample count that separates colour from extra
    // samples.
    if (!readAlpha(tiff, layout)) return std::nullopt;
    return layout;
}

// Palette pages count as RGB because colourOf looks their entries up before a conversion sees
// them.
ColourModel TIFFColourModel(const TIFFSampleLayout& layout)
{
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return ColourModel::Grey;
    case PHOTOMETRIC_CIELAB: return ColourModel::Lab;
    case PHOTOMETRIC_SEPARATED: return ColourModel::CMYK;
    default: return ColourModel::RGB;
    }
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

// Reads a sample by its index in the row, counted in samples and not in bytes or pixels. It
// borrows the row and checks no bounds.
class SampleReader {
public:
    SampleReader(const TIFFSampleLayout& layout, const std::uint8_t* samples)
        : samples_(samples), bits_(layout.bitsPerSample), mask_((1u << (bits_ < 16 ? bits_ : 0)) - 1)
    {
    }
    // Samples under 8 bits are packed from the most significant bit of each byte.
    unsigned raw(std::size_t index) const
    {
        // With 2 bits, sample 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4. This
        // relies on no sample crossing a byte, which holds for 1, 2, 4 and 8 bits.
        const std::size_t bit = index * bits_;
        return (samples_[bit / 8] >> (8 - bits_ - bit % 8)) & mask_;
    }
    unsigned sixteen(std::size_t index) const
    {
        std::uint16_t value;  // libtiff has already put it in native byte order
        std::memcpy(&value, samples_ + index * 2, 2);
        return value;
    }
    // Scaled to 8 bits.
    unsigned operator()(std::size_t index) const
    {
        // The 8 and 16-bit cases must return first: at 16 bits the mask is 0 and the division
        // below would be by zero. A 4-bit 9 becomes 9 × 17 = 153.
        if (bits_ == 8) return samples_[index];
        if (bits_ == 16) return componentFrom16(sixteen(index));
        return raw(index) * (255 / mask_);  // 255 is a multiple of 1, 3 and 15
    }
    // CIELab: L* unsigned over 0..100, a* and b* signed (two's complement, 1/256 a unit
    // at 16 bits); as the 16-bit encoding the conversion takes (a* and b* offset by 128,
    // × 257).
    std::uint16_t lab(std::size_t index, bool isSigned) const
    {
        // Flipping the top bit adds the 128 offset: a signed 0 becomes 128 × 257 = 32896, and -128
        // becomes 0.
        if (bits_ == 8) return static_cast<std::uint16_t>((isSigned ? samples_[index] ^ 0x80u : samples_[index]) * 257);
        if (!isSigned) return static_cast<std::uint16_t>(sixteen(index));
        // At 16 bits a* = 1 is stored as 256 and gives 257 + 32896 = 33153. The largest value,
        // 32767, would reach 65791 and wrap round to 255 without the clamp.
        const long scaled = std::lround(static_cast<std::int16_t>(sixteen(index)) * (257 / 256.0)) + 128 * 257;
        return static_cast<std::uint16_t>(std::clamp(scaled, 0L, 65535L));
    }

private:
    const std::uint8_t* samples_;
    // Must stay declared before mask_, whose initialiser reads it.
    unsigned bits_;
    unsigned mask_;
};

// The pixel's colour, 8 bits a component (grey repeated); Lab pages have their own.
void colourOf(const TIFFSampleLayout& layout, const SampleReader& sample, const std::uint8_t* samples,
              std::size_t first, unsigned rgb[3])
{
    if (layout.photometric == PHOTOMETRIC_RGB) {
        for (int c = 0; c < 3; ++c) rgb[c] = sample(first + c);
    } else if (layout.photometric == PHOTOMETRIC_PALETTE) {
        // An index must not be scaled as a colour is: a 4-bit 3 would turn into 51.
        const unsigned index = layout.bitsPerSample == 8 ? samples[first] : sample.raw(first);
        for (int c = 0; c < 3; ++c) rgb[c] = layout.palette[index][c];
    } else {
        const unsigned grey = sample(first);
        rgb[0] = rgb[1] = rgb[2] = layout.photometric == PHOTOMETRIC_MINISWHITE ? 255 - grey : grey;
    }
}

// L*a*b* at full depth, a block at a time, into the conversion, alpha beside it; an
// associated alpha is taken out of the converted colour.
void convertLabRow(const ColourConversion& colour, const TIFFSampleLayout& layout, const std::uint8_t* samples,
                   std::uint8_t* argb, std::size_t width)
{
    const SampleReader sample(layout, samples);
    constexpr std::size_t kBlock = 256;
    std::uint16_t lab[kBlock * 3];
    for (std::size_t done = 0; done < width; done += kBlock) {
        // The last block may be short: 600 pixels go as 256, 256 and 88.
        const std::size_t block = std::min(kBlock, width - done);
        for (std::size_t i = 0; i < block; ++i) {
            const std::size_t first = (done + i) * layout.samplesPerPixel;
            lab[i * 3] = sample.lab(first, false);
            for (int c = 1; c < 3; ++c) lab[i * 3 + c] = sample.lab(first + c, true);
            argb[(done + i) * 4 + 3] =
                static_cast<std::uint8_t>(layout.hasAlpha ? sample(first + layout.colourSamples) : 255);
        }
        colour.convertLab(lab, argb + done * 4, block);
    }
    if (layout.associatedAlpha)
        for (std::uint8_t* out = argb; out < argb + width * 4; out += 4)
            for (int c = 0; c < 3; ++c) out[c] = unpremultiplyComponent(std::min(out[c], out[3]), out[3]);
    premultiplyRGBAToARGB(argb, width);
}

// Straight R, G, B, A (or the model's samples with alpha), converted and premultiplied.
void convertRowThrough(const ColourConversion& colour, const TIFFSampleLayout& layout,
                       const std::uint8_t* samples, std::uint8_t* argb, std::size_t width)
{
    // Four 8-bit samples a pixel are already what the conversion takes, so no SampleReader is
    // needed.
    if (layout.photometric == PHOTOMETRIC_SEPARATED) {
        colour.convert(samples, argb, width);
        premultiplyRGBAToARGB(argb, width);
        return;
    }
    if (layout.photometric == PHOTOMETRIC_CIELAB) {
        convertLabRow(colour, layout, samples, argb, width);
        return;
    }
    const SampleReader sample(layout, samples);
    // Until the last step the output row holds straight R, G, B, A; the closing call reorders and
    // premultiplies it in place.
    std::uint8_t* out = argb;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
        const std::size_t first = x * layout.samplesPerPixel;
        unsigned rgb[3];
        colourOf(layout, sample, samples, first, rgb);
        // Alpha follows the colour samples, and stepping by samplesPerPixel skips any further
        // extras: in RGB with five samples, pixel 2 starts at sample 10 and has its alpha at 13.
        const unsigned a = layout.hasAlpha ? sample(first + layout.colourSamples) : 255;
        for (int c = 0; c < 3; ++c)
            out[c] = layout.associatedAlpha ? unpremultiplyComponent(std::min(rgb[c], a), a)
                                            : static_cast<std::uint8_t>(rgb[c]);
        out[3] = static_cast<std::uint8_t>(a);
    }
    colour.convert(argb, argb, width);
    premultiplyRGBAToARGB(argb, width);
}

}  // namespace

// Without a conversion, colourOf would take the first sample of a Lab or CMYK pixel for grey, so
// the caller must supply one for those.
void convertTIFFRow(const TIFFSampleLayout& layout, const std::uint8_t* samples,
                    std::uint8_t* argb, std::size_t width, const ColourConversion* colour)
{
    if (colour) {
        convertRowThrough(*colour, layout, samples, argb, width);
        return;
    }
    // A shortcut only: the general loop below gives the same bytes for this layout.
    if (layout.photometric == PHOTOMETRIC_RGB && layout.bitsPerSample == 8 && layout.samplesPerPixel == 4 &&
        layout.hasAlpha && layout.associatedAlpha) {
        convertAssociatedRGBA8(samples, argb, width);
        return;
    }
    const SampleReader sample(layout, samples);
    for (std::size_t x = 0; x < width; ++x, argb += 4) {
        const std::size_t first = x * layout.samplesPerPixel;
        unsigned rgb[3];
        colourOf(layout, sample, samples, first, rgb);
        const unsigned a = layout.hasAlpha ? sample(first + layout.colourSamples) : 255;
        argb[0] = static_cast<std::uint8_t>(a);
        for (int c = 0; c < 3; ++c)
            argb[c + 1] = layout.associatedAlpha ? static_cast<std::uint8_t>(std::min(rgb[c], a))
                                                 : premultiplyComponent(rgb[c], a);
    }
}

}  // namespace imageio
