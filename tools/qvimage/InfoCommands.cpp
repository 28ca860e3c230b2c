// The commands that only look at pictures: what their headers say, one raw pixel.
#include "QVImageInput.h"
#include "QVImageWords.h"

#include "platform/appkit/NSImageResolution.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace {

// "FILE: WIDTHxHEIGHT" stays the first line, as scripts read it; the rest follows,
// indented, one "name: value" a line.
void writeInfo(std::ostream& out, const std::string& file, const CGImageHeader& header)
{
    const double dpiX = NSImageEffectiveDpi(header.dpiWidth), dpiY = NSImageEffectiveDpi(header.dpiHeight);
    out << file << ": " << header.pixelWidth << "x" << header.pixelHeight << "\n"
        << "  format: " << header.formatName << "\n"
        << "  points: " << NSImagePointsForPixels(header.pixelWidth, dpiX) << "x"
        << NSImagePointsForPixels(header.pixelHeight, dpiY) << "\n"
        << "  resolution: " << dpiX << "x" << dpiY << " dpi\n"
        << "  pages: " << header.pageCount << "\n"
        << "  alpha: " << (header.hasAlpha ? "yes" : "no") << "\n";
    const CGImageHeaderFields& fields = header.fields;
    out << "  bit depth: " << fields.bitsPerSample << "\n"
        << "  channels: " << fields.samplesPerPixel << " (" << fields.colourModel << ")\n"
        << "  colour profile: " << (fields.hasColourProfile ? "yes" : "none");
    if (!fields.profileDescription.empty()) out << " (" << fields.profileDescription << ")";
    out << "\n"
        << "  compression: " << fields.compression << "\n"
        << "  interlace: " << fields.interlace << "\n";
}

// Header fields only, for every format: a picture too large to decode, or whose image
// data is short or damaged, still reports what its header says; only a header that
// cannot be read is a failure. A huge picture answers at once and costs no pixel memory.
int runInfo(std::span<const std::string> files, QVImageContext& context)
{
    if (files.empty()) throw QVImageUsageError("info needs at least one FILE");
    int status = kQVImageExitSuccess;
    for (const std::string& file : files) {
        const QVImageInputBytes input = QVImageInputBytes::read(file, &context.in);
        std::string problem = input.error();
        CGImageHeader header;
        if (problem.empty()) {
            header = CGImageHeaderRead(input.bytes());
            if (!header.headerRead) problem = QVImageHeaderProblem(header);
        }
        if (!problem.empty()) {
            QVImageReport(context.err, file, problem);
            status = kQVImageExitFileError;
            continue;
        }
        writeInfo(context.out, file, header);
    }
    return status;
}

// Straight from premultiplied, rounded as the PNG writer rounds, so that a pixel of a
// PNG file reads back as the file stores it.
std::uint8_t straight(unsigned component, unsigned alpha)
{
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(std::min(255u, (component * 255 + alpha / 2) / alpha));
}

int runPixel(std::span<const std::string> arguments, QVImageContext& context)
{
    if (arguments.size() != 3) throw QVImageUsageError("pixel needs FILE X Y");
    const BMPoint point{QVImageParseInteger(arguments[1]), QVImageParseInteger(arguments[2])};
    const QVImagePicture picture = QVImageReadPicture(arguments[0], &context.in);
    std::shared_ptr<QVImageBitmapRep> rep;
    if (picture.image) rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.image.get());
    if (!rep || rep->bitmapSize().x == 0) {
        QVImageReport(context.err, arguments[0], picture.error.empty() ? "not a picture" : picture.error);
        return kQVImageExitFileError;
    }
    const BMPoint size = rep->bitmapSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y)
        throw QVImageUsageError("point (" + arguments[1] + ", " + arguments[2] + ") is outside the " +
                                std::to_string(size.x) + " × " + std::to_string(size.y) + " picture");
    std::array<std::uint8_t, 4> raw{};
    rep->getRawPixel(raw.data(), point);
    context.out << "rgba: " << int(straight(raw[0], raw[3])) << " " << int(straight(raw[1], raw[3])) << " "
                << int(straight(raw[2], raw[3])) << " " << int(raw[3]) << "\n";
    return kQVImageExitSuccess;
}

constexpr QVImageCommand kInfoCommands[] = {
    {"info", "FILE...",
     "\"FILE: WIDTHxHEIGHT\", then the rest of the header (header fields only)",
     runInfo},
    {"pixel", "FILE X Y", "print the pixel at (X, Y) as \"rgba: R G B A\", straight, 0 to 255", runPixel},
};

}  // namespace

QVIMAGE_REGISTER_COMMANDS(kInfoCommands);
