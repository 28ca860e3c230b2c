// The image bitmap rep's colour operations, on top of the raw pixel access.

#include "QVImageBitmapRep.h"

#include "BitmapScaleManipulator.h"
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/kernels/ColourKernels_p.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Failures here belong to the rep's own operations, so they name its file, not this
// one's ("QVImageBitmapRep+Colors" is what the base name of this file would give).
constexpr std::string_view kRepSourceFile = "QVImageBitmapRep";

void requireInRep(bool condition, const QVImageBitmapRep* rep, std::string_view method, int line,
                  std::string_view description)
{
    if (!condition) NSAssertionHandler::currentHandler().handleFailureInMethod(method, rep, kRepSourceFile, line, description);
}

// Both bounds pass; NaN compares false with both and so fails.
bool isWithin(double value, double low, double high)
{
    return value >= low && value <= high;
}

BMPixel colourFromRaw(const std::uint8_t raw[4])
{
    const double alpha = raw[3] / 255.0;
    // A transparent pixel has no colour left to recover; black keeps every component
    // within 0 to 1, so it can be written back unchanged.
    if (raw[3] == 0) return BMPixel{0, 0, 0, 0};
    return BMPixel{(raw[0] / 255.0) / alpha, (raw[1] / 255.0) / alpha, (raw[2] / 255.0) / alpha, alpha};
}

std::uint8_t premultipliedByte(double component, double alpha)
{
    return static_cast<std::uint8_t>(std::round(component * 255 * alpha));
}

// R, G, B, A for a colour whose components are within 0 to 1.
void rawFromColour(const BMPixel& pixel, std::uint8_t raw[4])
{
    raw[0] = premultipliedByte(pixel.red, pixel.alpha);
    raw[1] = premultipliedByte(pixel.green, pixel.alpha);
    raw[2] = premultipliedByte(pixel.blue, pixel.alpha);
    raw[3] = static_cast<std::uint8_t>(std::round(pixel.alpha * 255));
}

// round() of a value that is not negative, written so that the compiler vectorises it:
// the fraction is exact (Sterbenz), so the half-up test is too.
double roundedHalfUp(double value)
{
    const double whole = std::trunc(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

// What getting, scaling and setting a pixel gives for each colour byte c and alpha
// byte A, at A · 256 + c: colourFromRaw, the factor, the clamp and premultipliedByte,
// operation for operation, in loops without calls. A transparent pixel reads as black.
std::vector<std::uint8_t> brightnessResults(double brightness)
{
    std::vector<std::uint8_t> results(std::size_t{256} * 256, 0);
    double fraction[256];
    for (int c = 0; c < 256; ++c) fraction[c] = c / 255.0;
    for (int alpha = 1; alpha < 256; ++alpha) {
        const double a = alpha / 255.0;
        std::uint8_t* row = results.data() + static_cast<std::size_t>(alpha) * 256;
        for (int c = 0; c < 256; ++c) {
            const double scaledColour = (fraction[c] / a) * brightness;  // finite: fmin's NaN rule never applies
            row[c] = static_cast<std::uint8_t>(roundedHalfUp((scaledColour < 1.0 ? scaledColour : 1.0) * 255 * a));
        }
    }
    return results;
}

}  // namespace

BMPixel QVImageBitmapRep::getPixelAtPoint(BMPoint point) const
{
    std::uint8_t raw[4];
    getRawPixel(raw, point);
    return colourFromRaw(raw);
}

void QVImageBitmapRep::setPixel(BMPixel pixel, BMPoint atPoint)
{
    static constexpr std::string_view kMethod = "setPixel:atPoint:";
    static constexpr std::string_view kMessage = "Pixel color must range from 0 to 1.";
    requireInRep(isWithin(pixel.red, 0, 1), this, kMethod, __LINE__, kMessage);
    requireInRep(isWithin(pixel.green, 0, 1), this, kMethod, __LINE__, kMessage);
    requireInRep(isWithin(pixel.blue, 0, 1), this, kMethod, __LINE__, kMessage);
    requireInRep(isWithin(pixel.alpha, 0, 1), this, kMethod, __LINE__, kMessage);
    std::uint8_t raw[4];
    rawFromColour(pixel, raw);
    setRawPixel(raw, atPoint);
}

void QVImageBitmapRep::invertColors()
{
    rewriteRows([](const std::uint8_t* in, std::uint8_t* out, std::size_t width) { invertColoursRow(in, out, width); });
}

void QVImageBitmapRep::setBrightness(double brightness)
{
    requireInRep(isWithin(brightness, 0, 2), this, "setBrightness:", __LINE__, "Brightness must be between 0 and 2.");
    // A colour byte's result depends only on itself and its pixel's alpha, so the
    // conversion is done once for each of the 256 × 256 pairs, with the very same
    // arithmetic. Clamped at 1 and never below 0, every colour passes setPixel's
    // check; the alpha byte converts back to itself.
    std::vector<std::uint8_t> scaled = brightnessResults(brightness);
    // Those results in integers the vector kernel computes; where some pair would not
    // fit that form, each byte is looked up instead.
    if (const std::optional<BrightnessTables> tables = brightnessTables(brightness, scaled.data())) {
        rewriteRows([&tables](const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
            brightnessRow(in, out, width, *tables);
        });
        return;
    }
    rewriteRows([&scaled](const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* row = &scaled[static_cast<std::size_t>(in[x * 4]) * 256];
            out[x * 4] = in[x * 4];
            for (std::size_t c = 1; c < 4; ++c) out[x * 4 + c] = row[in[x * 4 + c]];
        }
    });
}

void QVImageBitmapRep::setQuality(double quality)
{
    requireInRep(isWithin(quality, 0, 1), this, "setQuality:", __LINE__, "Quality must be between 0 and 1.");
    if (quality == 1) return;
    const BMPoint size = bitmapSize();
    const BMPoint reduced{BMRoundToInt64(static_cast<double>(size.x) * quality),
                          BMRoundToInt64(static_cast<double>(size.y) * quality)};
    // setSize(reduced), then setSize(size), with the second drawing into the memory
    // the first let go of.
    manipulator<BitmapScaleManipulator>().setSizeAndBack(reduced);
}
