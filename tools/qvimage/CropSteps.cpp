// crop, crop-top, crop-ellipse, cropped: the crop manipulator's operations.

#include "QVImageBitmapRep/OSCommonImage.h"
#include "QVImageWords.h"

#include <array>

namespace {

// Only the form of the words is checked here; the frame's position and size are left to the crop
// itself.
void checkFrame(std::span<const std::string> arguments)
{
    for (const std::string& word : arguments) (void)QVImageParseNumber(word);
}

// Takes the words as X, Y, width and height, and needs all four to be present.
CGRect frameOf(std::span<const std::string> arguments)
{
    return CGRectMake(QVImageParseNumber(arguments[0]), QVImageParseNumber(arguments[1]),
                      QVImageParseNumber(arguments[2]), QVImageParseNumber(arguments[3]));
}

void applyCrop(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropFrame(frameOf(arguments));
}

void applyCropTop(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropTopFrame(frameOf(arguments));
}

void applyCropEllipse(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropTopEllipse(frameOf(arguments));
}

// Makes a new rep from the cut piece and puts it in the caller's pointer, where the other steps
// change the existing rep. `piece` keeps the image alive until the new rep is made.
void applyCropped(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    const CFRef<CGImage> piece = rep->croppedImageWithFrame(frameOf(arguments));
    // No piece (a frame that rounds to no pixels) leaves a rep without a bitmap, as
    // the in-place crop would.
    rep = QVImageBitmapRep::imageBitmapRepWithImage(QVImageFromCGImage(piece.get()).get());
}

// The rows differ in where Y starts: on a picture 100 high, the frame 0 0 10 10 means the bottom
// left corner for "crop" and the top left one for "crop-top". Each row asks for 4 arguments
// because frameOf reads four.
const std::array kCropSteps{
    QVImageStep{"crop", "X Y W H", "crop to the frame, Y from the bottom edge", 4, checkFrame, applyCrop},
    QVImageStep{"crop-top", "X Y W H", "crop to the frame, Y from the top edge", 4, checkFrame, applyCropTop},
    QVImageStep{"crop-ellipse", "X Y W H", "keep the ellipse inscribed in the rounded frame, Y from the top", 4,
                checkFrame, applyCropEllipse},
    QVImageStep{"cropped", "X Y W H", "replace the bitmap by the piece in the frame, Y from the bottom", 4,
                checkFrame, applyCropped},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kCropSteps);
