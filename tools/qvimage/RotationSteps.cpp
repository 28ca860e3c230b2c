// rotate, rotated: the rotation manipulator's operations.

#include "QVImageBitmapRep/OSCommonImage.h"
#include "QVImageWords.h"

#include <array>

namespace {

// Parsed just for the exception it may throw. The parser has already made sure that arguments[0]
// exists, from the step's argumentCount of 1.
void checkAngle(std::span<const std::string> arguments) { (void)QVImageParseNumber(arguments[0]); }

void applyRotate(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->rotate(QVImageParseNumber(arguments[0]));
}

void applyRotated(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    const CFRef<CGImage> rotated = rep->imageByRotating(QVImageParseNumber(arguments[0]));
    // Unlike rotate, which works on the existing rep, this points the pipeline at a new one;
    // rotated holds the turned image until that rep has been made.
    rep = QVImageBitmapRep::imageBitmapRepWithImage(QVImageFromCGImage(rotated.get()).get());
}

const std::array kRotationSteps{
    QVImageStep{"rotate", "DEG", "turn the bitmap anticlockwise by DEG degrees", 1, checkAngle, applyRotate},
    QVImageStep{"rotated", "DEG", "replace the bitmap by its turned image (sides rounded up)", 1, checkAngle,
                applyRotated},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kRotationSteps);
