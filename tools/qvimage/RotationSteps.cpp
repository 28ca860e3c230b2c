// rotate, rotated: the rotation manipulator's operations.

#include "QVImageBitmapRep/OSCommonImage.h"
#include "QVImageWords.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Parsed only for the exception; negative angles and those beyond a full turn pass.
void checkAngle(std::span<const std::string> arguments) { (void)QVImageParseNumber(arguments[0]); }

// The turned bitmap's box, rounded up as imageByRotating rounds it: more than a
// bitmap can hold is refused before the library is asked.
void checkTurnedSize(const QVImageBitmapRep& rep, double degrees)
{
    // Whole turns are removed first, so 360 or 720 gives a sine of exactly 0 and the box does not
    // grow.
    const double radians = std::fmod(degrees, 360.0) * std::numbers::pi / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    const auto w = static_cast<double>(rep.bitmapSize().x), h = static_cast<double>(rep.bitmapSize().y);
    // A 100 × 100 bitmap at 45 degrees needs 141.42 each way, so 142 × 142 is checked.
    QVImageCheckBitmapSize(std::ceil(w * c + h * s), std::ceil(w * s + h * c));
}

// Turns the existing rep in place.
void applyRotate(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    checkTurnedSize(*rep, QVImageParseNumber(arguments[0]));
    rep->rotate(QVImageParseNumber(arguments[0]));
}

// Builds a new rep from the turned image and puts it in place of the old one.
void applyRotated(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    checkTurnedSize(*rep, QVImageParseNumber(arguments[0]));
    const CFRef<CGImage> rotated = rep->imageByRotating(QVImageParseNumber(arguments[0]));
    rep = QVImageBitmapRep::imageBitmapRepWithImage(QVImageFromCGImage(rotated.get()).get());
}

const std::array kRotationSteps{
    QVImageStep{"rotate", "DEG", "turn the bitmap anticlockwise by DEG degrees", 1, checkAngle, applyRotate},
    QVImageStep{"rotated", "DEG", "replace the bitmap by its turned image (sides rounded up)", 1, checkAngle,
                applyRotated},
};

}  // namespace

// Must stay below the table, which has to be initialised before its entries are registered.
QVIMAGE_REGISTER_STEPS(kRotationSteps);
