// The commands that only look at pictures: what their headers say, one raw pixel.
#include "QVImageInput.h"
#include "QVImageWords.h"

#include "platform/appkit/NSImageResolution.h"

#include <array>
#include <ostream>

namespace {

// "FILE: WIDTHxHEIGHT" stays the first line, as scripts read it; the rest follows,
// indented, one "name: value" a line.
void writeInfo(std::ostream& out, const std::string& file, const CGImageHeader& header)
{
    // The same effective values serve the points line and the resolution line, so the two always
    // agree with each other, whatever the header itself gave.
    const double dpiX = NSImageEffectiveDpi(header.dpiWidth), dpiY = NSImageEffectiveDpi(header.dpiHeight);
    out << file << ": " << header.pixelWidth << "x" << header.pixelHeight << "\n"
        << "  format: " << header.formatName << "\n"
        << "  points: " << NSImagePointsForPixels(header.pixelWidth, dpiX) << "x"
        << NSImagePointsForPixels(header.pixelHeight, dpiY) << "\n"
        << "  resolution: " << dpiX << "x" << dpiY << " dpi\n"
        << "  pages: " << header.pageCount << "\n"
        << "  alpha: " << (header.hasAlpha ? "yes" : "no") << "\n";
}

// Headers only: a huge picture answers at once and costs no pixel memory.
int runInfo(std::span<const std::string> files, QVImageContext& context)
{
    if (files.empty()) throw QVImageUsageError("info needs at least one FILE");
    // Once a file fails, this stays at the error value while the loop goes on. With three files of
    // which the second is damaged, the first and third are still printed and the command ends with
    // kQVImageExitFileError.
    int status = kQVImageExitSuccess;
    for (const std::string& file : files) {
        const QVImageInputBytes input = QVImageInputBytes::read(file, &context.in);
        std::string problem = input.error();
        CGImageHeader header;
        // A file that could not be read keeps its own reason; the header is looked at only when
        // there was no reading error.
        if (problem.empty()) {
            header = CGImageHeaderRead(input.bytes());
            problem = QVImageHeaderProblem(header);
        }
        if (!problem.empty()) {
            context.err << file << ": " << problem << "\n";
            status = kQVImageExitFileError;
            continue;
        }
        writeInfo(context.out, file, header);
    }
    return status;
}

// Prints the stored bytes of one pixel. The coordinates are parsed before the picture is read, so
// a malformed number is reported without any decoding.
int runPixel(std::span<const std::string> arguments, QVImageContext& context)
{
    if (arguments.size() != 3) throw QVImageUsageError("pixel needs FILE X Y");
    const BMPoint point{QVImageParseInteger(arguments[1]), QVImageParseInteger(arguments[2])};
    const QVImagePicture picture = QVImageReadPicture(arguments[0], &context.in);
    std::shared_ptr<QVImageBitmapRep> rep;
    if (picture.image) rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.image.get());
    // A rep may exist and yet hold no bitmap, which shows as a width of 0. Both cases must leave
    // here, before a pixel is asked for.
    if (!rep || rep->bitmapSize().x == 0) {
        context.err << arguments[0] << ": " << (picture.error.empty() ? "not a picture" : picture.error) << "\n";
        return kQVImageExitFileError;
    }
    std::array<std::uint8_t, 4> raw{};
    rep->getRawPixel(raw.data(), point);
    // The casts matter: a std::uint8_t sent to the stream would be printed as a character, so 65
    // would come out as "A".
    context.out << int(raw[0]) << " " << int(raw[1]) << " " << int(raw[2]) << " " << int(raw[3]) << "\n";
    return kQVImageExitSuccess;
}

constexpr QVImageCommand kInfoCommands[] = {
    {"info", "FILE...",
     "print \"FILE: WIDTHxHEIGHT\" of each file's first picture, then its format, size in points, "
     "resolution, pages and alpha, from the headers alone",
     runInfo},
    {"pixel", "FILE X Y", "print the raw pixel at (X, Y) as \"R G B A\" (premultiplied)", runPixel},
};

}  // namespace

QVIMAGE_REGISTER_COMMANDS(kInfoCommands);
