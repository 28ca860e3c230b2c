// The steps that give the picture a new size.
#include "QVImageWords.h"

namespace {

// A side of 0 or less gives no bitmap at all, which no OUTPUT could show.
BMPoint sizeArguments(std::span<const std::string> arguments)
{
    // Both words are parsed before the range test, so "x 0" is reported as not a whole number, and
    // "0 30" as too small a size.
    const BMPoint size{QVImageParseInteger(arguments[0]), QVImageParseInteger(arguments[1])};
    if (size.x < 1 || size.y < 1) throw QVImageUsageError("W and H must be at least 1");
    return size;
}

// Check and apply go through the same sizeArguments, so a size that passes before the input is
// read cannot be refused once the steps run.
void checkSize(std::span<const std::string> arguments) { (void)sizeArguments(arguments); }

// Checked when the step runs, not with the line: the same size is a usage error for
// no one, only more than a bitmap can hold, so it is the file error of the other
// steps that leave no bitmap.
BMPoint fittingSize(std::span<const std::string> arguments)
{
    const BMPoint size = sizeArguments(arguments);
    QVImageCheckBitmapSize(static_cast<double>(size.x), static_cast<double>(size.y));
    return size;
}

void applyResize(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->setSize(fittingSize(arguments));
}

void applyFit(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->setSizeFittingFrame(fittingSize(arguments));
}

void applyFill(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->setSizeFillingFrame(fittingSize(arguments));
}

// The copy is made before the assignment lets go of the old rep, so the source is still there
// while it is being copied.
void applyCopy(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string>) { rep = rep->copyWithZone(); }

// The count must match what the functions index: the parser hands over exactly that many words,
// and sizeArguments reads two.
constexpr QVImageStep kScaleSteps[] = {
    {"resize", "W H", "stretch the picture to exactly W x H pixels", 2, checkSize, applyResize},
    {"fit", "W H", "W x H pixels, the whole picture inside, centred, proportions kept", 2, checkSize, applyFit},
    {"fill", "W H", "W x H pixels covered by the picture, centred, proportions kept", 2, checkSize, applyFill},
    {"copy", "", "replace the bitmap by its copy", 0, nullptr, applyCopy},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kScaleSteps);
