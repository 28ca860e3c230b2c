// The image bitmap rep's colour operations, on top of the raw pixel access.

#include "QVImageBitmapRep.h"
#include "platform/foundation/NSAssertionHandler.h"

#include <cmath>
#include <cstdint>
#include <string_view>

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
    const std::uint8_t raw[4]{premultipliedByte(pixel.red, pixel.alpha), premultipliedByte(pixel.green, pixel.alpha),
                              premultipliedByte(pixel.blue, pixel.alpha),
                              static_cast<std::uint8_t>(std::round(pixel.alpha * 255))};
    setRawPixel(raw, atPoint);
}

void QVImageBitmapRep::invertColors()
{
    const BMPoint size = bitmapSize();
    for (std::int64_t y = 0; y < size.y; ++y) {
        for (std::int64_t x = 0; x < size.x; ++x) {
            std::uint8_t raw[4];
            getRawPixel(raw, BMPoint{x, y});
            for (int c = 0; c < 3; ++c) raw[c] = static_cast<std::uint8_t>(255 - raw[c]);
            setRawPixel(raw, BMPoint{x, y});
        }
    }
}

void QVImageBitmapRep::setBrightness(double brightness)
{
    requireInRep(isWithin(brightness, 0, 2), this, "setBrightness:", __LINE__, "Brightness must be between 0 and 2.");
    const BMPoint size = bitmapSize();
    for (std::int64_t y = 0; y < size.y; ++y) {
        for (std::int64_t x = 0; x < size.x; ++x) {
            BMPixel pixel = getPixelAtPoint(BMPoint{x, y});
            for (double* component : {&pixel.red, &pixel.green, &pixel.blue})
                *component = std::fmin(*component * brightness, 1.0);
            setPixel(pixel, BMPoint{x, y});
        }
    }
}

void QVImageBitmapRep::setQuality(double quality)
{
    requireInRep(isWithin(quality, 0, 1), this, "setQuality:", __LINE__, "Quality must be between 0 and 1.");
    if (quality == 1) return;
    const BMPoint size = bitmapSize();
    const BMPoint reduced{BMRoundToInt64(static_cast<double>(size.x) * quality),
                          BMRoundToInt64(static_cast<double>(size.y) * quality)};
    setSize(reduced);
    setSize(size);
}
