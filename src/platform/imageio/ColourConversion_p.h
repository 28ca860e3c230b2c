#pragma once
// The one step every decoder hands its straight-alpha pixels to, before they are
// premultiplied: conversion from the picture's colour space to sRGB with lcms2, at
// perceptual intent with black-point compensation. A picture that needs none (no
// tag, or a tag that means sRGB, or one that is damaged or unsupported) gets a null
// conversion, and its pixels are not touched at all.
//
// Conversions are built once per profile and kept in a small shared cache; one
// conversion may be used by several threads at once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace imageio {

// What the samples handed to a conversion mean.
enum class ColourModel : std::uint8_t {
    RGB,
    Grey,          // one grey repeated in the three colour bytes
    CMYK,          // four bytes of ink, 0 = none (TIFF)
    InvertedCMYK,  // 255 - ink, as Adobe's JPEG files store it
    Lab,           // L*a*b* for convertLab only
};

// Where alpha sits in the four bytes of a pixel, on both sides of a conversion.
enum class PixelOrder : std::uint8_t { RGBA, ARGB };

class ColourConversion {
public:
    struct Parts;
    explicit ColourConversion(std::unique_ptr<Parts> parts);
    ~ColourConversion();
    ColourConversion(const ColourConversion&) = delete;
    ColourConversion& operator=(const ColourConversion&) = delete;

    // `count` pixels of four bytes from `in` to straight sRGB pixels in `out`, in the
    // conversion's pixel order, alpha kept (opaque for CMYK). `in` and `out` may be the
    // same row.
    void convert(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const;

    // For a Lab conversion: `count` L*, a*, b* triples in lcms2's 16-bit encoding
    // (L* × 65535 / 100, (a* + 128) × 257), relative to the conversion's white, to the
    // R, G, B bytes of `out`'s RGBA pixels; their alpha bytes are not touched.
    void convertLab(const std::uint16_t* lab, std::uint8_t* out, std::size_t count) const;

private:
    std::unique_ptr<Parts> parts_;
};
using ColourConversionRef = std::shared_ptr<const ColourConversion>;

// For pictures carrying this ICC profile. Null when no conversion is needed or
// possible: no profile, one equivalent to sRGB, one damaged, too large, or not of the
// picture's model.
ColourConversionRef colourConversionForICC(std::span<const std::uint8_t> profile, ColourModel model,
                                           PixelOrder order);

// PNG's gAMA and cHRM chunks (when no iCCP or sRGB chunk overrides them): the file's
// gamma (e.g. 0.45455) and white, red, green, blue chromaticities x, y.
struct PNGColourChunks {
    std::optional<double> gamma;
    std::optional<std::array<double, 8>> chromaticities;
};
ColourConversionRef colourConversionForPNGChunks(const PNGColourChunks& chunks, ColourModel model,
                                                 PixelOrder order);

// For TIFF's CIELab pages (model Lab, order RGBA), whose L*a*b* is relative to `white`
// (CIE x, y), brought to D50 by Bradford adaptation; D50 when there is no white or it
// is not finite or no plausible white. Never null.
ColourConversionRef colourConversionForCIELab(std::optional<std::array<double, 2>> white = std::nullopt);

}  // namespace imageio
