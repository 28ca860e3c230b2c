// draw, ellipse: the draw manipulator's operations.

#include "QVImageBitmapRep/OSCommonImage.h"
#include "QVImageInput.h"
#include "QVImageWords.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGColor.h"

#include <array>
#include <iostream>
#include <memory>

namespace {

struct ColorReleaser {
    void operator()(CGColor* color) const { CGColorRelease(color); }
};
using OwnedColor = std::unique_ptr<CGColor, ColorReleaser>;

CGRect frameOf(std::span<const std::string> arguments)
{
    return CGRectMake(QVImageParseNumber(arguments[0]), QVImageParseNumber(arguments[1]),
                      QVImageParseNumber(arguments[2]), QVImageParseNumber(arguments[3]));
}

void checkDraw(std::span<const std::string> arguments)
{
    for (const std::string& word : arguments.subspan(1)) (void)QVImageParseNumber(word);
}

void applyDraw(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    const QVImagePicture picture = QVImageReadPicture(arguments[0], nullptr);
    const CFRef<CGImage> image = CGImageFromQVImage(picture.image.get());
    if (!image) {
        // A step has no error result of its own: a step that leaves no rep ends the
        // run with the file error, and this line says which file it was and why.
        QVImageReport(std::cerr, arguments[0], picture.error.empty() ? "not a picture" : picture.error);
        rep.reset();
        return;
    }
    rep->drawImage(image.get(), frameOf(arguments.subspan(1)));
}

// The colour's components are the command line's to check: the drawing layer would
// clamp them silently.
void checkEllipse(std::span<const std::string> arguments)
{
    for (const std::string& word : arguments.first(4)) (void)QVImageParseNumber(word);
    for (const std::string& word : arguments.subspan(4)) {
        const double component = QVImageParseNumber(word);
        if (!(component >= 0 && component <= 1))
            throw QVImageUsageError("colour component " + word + " is not from 0 to 1");
    }
}

void applyEllipse(std::shared_ptr<QVImageBitmapRep>& rep, std::span<const std::string> arguments)
{
    const OwnedColor color(CGColorCreateDeviceRGB(QVImageParseNumber(arguments[4]), QVImageParseNumber(arguments[5]),
                                                  QVImageParseNumber(arguments[6]), QVImageParseNumber(arguments[7])));
    rep->drawEllipseInFrame(frameOf(arguments), color.get());
}

const std::array kDrawSteps{
    QVImageStep{"draw", "FILE X Y W H", "draw FILE's picture scaled into the rectangle", 5,
                checkDraw, applyDraw},
    QVImageStep{"ellipse", "X Y W H R G B A", "fill the ellipse in the frame; components 0 to 1",
                8, checkEllipse, applyEllipse},
};

}  // namespace

QVIMAGE_REGISTER_STEPS(kDrawSteps);
