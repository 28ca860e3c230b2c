// invert, brightness, quality, set-pixel: the colour operations. Values out of range
// are passed on, so that the library's own precondition failure reports them.

#include "QVImageWords.h"

#include <array>

namespace {

void checkNothing(std::span<const std::string>) {}

// The parsed values are dropped; only the parser's rejection of a malformed word matters here. An
// empty span passes.
void checkNumbers(std::span<const std::string> arguments)
{
    for (const std::string& word : arguments) (void)QVImageParseNumber(word);
}

// X and Y must be whole numbers, so they go through the integer parser, while the four components
// after them may be fractions: "3 4 0.5 0 0 1" passes and "3.5 4 0.5 0 0 1" does not.
void checkPixel(std::span<const std::string> arguments)
{
    (void)QVImageParseInteger(arguments[0]);
    (void)QVImageParseInteger(arguments[1]);
    checkNumbers(arguments.subspan(2));
}

void applyInvert(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string>) { rep->invertColors(); }

void applyBrightness(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->setBrightness(QVImageParseNumber(arguments[0]));
}

void applyQuality(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->setQuality(QVImageParseNumber(arguments[0]));
}

void applySetPixel(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    // The words are read in the order the table's "X Y R G B A" promises: 0 and 1 make the point,
    // 2 to 5 the colour.
    const BMPoint point = BMPointMake(QVImageParseInteger(arguments[0]), QVImageParseInteger(arguments[1]));
    const BMPixel pixel = BMPixelMake(QVImageParseNumber(arguments[2]), QVImageParseNumber(arguments[3]),
                                      QVImageParseNumber(arguments[4]), QVImageParseNumber(arguments[5]));
    rep->setPixel(pixel, point);
}

// The number in each entry has to cover the highest index its functions read: applySetPixel reads
// up to arguments[5], hence 6, and the functions themselves check no length.
const std::array kColorSteps{
    QVImageStep{"invert", "", "invert the colour bytes, alpha kept", 0, checkNothing, applyInvert},
    QVImageStep{"brightness", "B", "scale the colours by B (0 to 2), clamped at full", 1, checkNumbers,
                applyBrightness},
    QVImageStep{"quality", "Q", "shrink by Q (0 to 1) and enlarge back", 1, checkNumbers, applyQuality},
    QVImageStep{"set-pixel", "X Y R G B A", "set the pixel at (X, Y); components 0 to 1", 6,
                checkPixel, applySetPixel},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kColorSteps);
