// The commands that only look at pictures: their size, one raw pixel.
#include "QVImageWords.h"

#include "platform/appkit/NSImage.h"

#include <array>
#include <ostream>

namespace {

// A rep of the file's first picture; null when the file holds none the library can read.
std::shared_ptr<QVImageBitmapRep> readRep(const std::string& path)
{
    const std::shared_ptr<NSImage> picture = NSImage::initWithContentsOfFile(path);
    if (!picture) return nullptr;
    auto rep = QVImageBitmapRep::imageBitmapRepWithImage(picture.get());
    if (rep->bitmapSize().x == 0) return nullptr;
    return rep;
}

int runInfo(std::span<const std::string> files, std::ostream& out, std::ostream& err)
{
    if (files.empty()) throw QVImageUsageError("info needs at least one FILE");
    int status = kQVImageExitSuccess;
    for (const std::string& file : files) {
        const auto rep = readRep(file);
        if (!rep) {
            err << file << ": not a picture\n";
            status = kQVImageExitFileError;
            continue;
        }
        const BMPoint size = rep->bitmapSize();
        out << file << ": " << size.x << "x" << size.y << "\n";
    }
    return status;
}

int runPixel(std::span<const std::string> arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 3) throw QVImageUsageError("pixel needs FILE X Y");
    const BMPoint point{QVImageParseInteger(arguments[1]), QVImageParseInteger(arguments[2])};
    const auto rep = readRep(arguments[0]);
    if (!rep) {
        err << arguments[0] << ": not a picture\n";
        return kQVImageExitFileError;
    }
    std::array<std::uint8_t, 4> raw{};
    rep->getRawPixel(raw.data(), point);
    out << int(raw[0]) << " " << int(raw[1]) << " " << int(raw[2]) << " " << int(raw[3]) << "\n";
    return kQVImageExitSuccess;
}

constexpr QVImageCommand kInfoCommands[] = {
    {"info", "FILE...", "print \"FILE: WIDTHxHEIGHT\" of each file's first picture", runInfo},
    {"pixel", "FILE X Y", "print the raw pixel at (X, Y) as \"R G B A\" (premultiplied)", runPixel},
};

}  // namespace

QVIMAGE_REGISTER_COMMANDS(kInfoCommands);
