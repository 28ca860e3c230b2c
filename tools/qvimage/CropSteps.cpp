// crop, crop-top, crop-ellipse, cropped: the crop manipulator's operations, every
// frame given from the top-left pixel.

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

// A frame is the size of the canvas the crop makes: more than a bitmap holds is refused
// before the library is asked.
CGRect frameOf(std::span<const std::string> arguments)
{
    const CGRect frame = CGRectMake(QVImageParseNumber(arguments[0]), QVImageParseNumber(arguments[1]),
                                    QVImageParseNumber(arguments[2]), QVImageParseNumber(arguments[3]));
    QVImageCheckBitmapSize(frame.size.width, frame.size.height);
    return frame;
}

// The library's cropFrame counts Y from the bottom edge; the command line counts every
// point from the top-left pixel, so crop is the library's top-edge crop.
void applyCrop(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropTopFrame(frameOf(arguments));
}

void applyCropTop(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropTopFrame(frameOf(arguments));
}

void applyCropEllipse(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    rep->cropTopEllipse(frameOf(arguments));
}

void applyCropped(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    // croppedImageWithFrame counts Y from the bottom: the top-left frame turned over.
    CGRect frame = frameOf(arguments);
    frame.origin.y = static_cast<double>(rep->bitmapSize().y) - frame.origin.y - frame.size.height;
    const CFRef<CGImage> piece = rep->croppedImageWithFrame(frame);
    // No piece (a frame that rounds to no pixels) leaves a rep without a bitmap, as
    // the in-place crop would.
    rep = QVImageBitmapRep::imageBitmapRepWithImage(QVImageFromCGImage(piece.get()).get());
}

const std::array kCropSteps{
    QVImageStep{"crop", "X Y W H", "crop to the W x H frame at (X, Y)", 4, checkFrame, applyCrop},
    QVImageStep{"crop-top", "X Y W H", "the same as crop (kept for older scripts)", 4, checkFrame, applyCropTop},
    QVImageStep{"crop-ellipse", "X Y W H", "keep the ellipse inscribed in the rounded frame", 4, checkFrame,
                applyCropEllipse},
    QVImageStep{"cropped", "X Y W H", "replace the bitmap by the piece in the frame (its part inside)", 4,
                checkFrame, applyCropped},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kCropSteps);
