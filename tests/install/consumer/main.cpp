// A program of a library user: draws into a bitmap, rotates it, writes a PNG, reads
// it back and checks pixels. Built against the installed development package only.
#include <QVImageBitmapRep/BitmapRotationManipulator.h>
#include <QVImageBitmapRep/QVImageBitmapRep.h>
#include <QVImageBitmapRep/platform/foundation/NSData.h>
#include <QVImageBitmapRep/platform/graphics/CGColor.h>
#include <QVImageBitmapRep/platform/imageio/CGImageEncoding.h>
#include <QVImageBitmapRep/platform/imageio/CGImageSource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

// Bytes A, R, G, B of the pixel at column x, row y from the top.
std::span<const std::uint8_t, 4> pixelAt(CGImageRef image, std::size_t x, std::size_t y)
{
    const std::uint8_t* row = CGImageGetPremultipliedARGBData(image) + y * CGImageGetWidth(image) * 4;
    return std::span<const std::uint8_t, 4>(row + x * 4, 4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer OUT.png\n");
        return 2;
    }
    const std::string out = argv[1];

    // A red ellipse filling a transparent 40 x 20 bitmap, turned a quarter: the
    // canvas becomes 20 x 40, the middle stays red and the corners transparent.
    auto rep = QVImageBitmapRep::imageBitmapRepWithCGSize(CGSizeMake(40, 20));
    check(rep != nullptr, "no bitmap made");
    if (!rep) return 1;
    CFRef<CGColor> red = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(1, 0, 0, 1));
    rep->drawEllipseInFrame(CGRectMake(0, 0, 40, 20), red.get());
    // Found by dynamic_cast in this program: the library's type information is shared.
    rep->manipulator<BitmapRotationManipulator>().rotate(90);
    const BMPoint size = rep->bitmapSize();
    check(size.x == 20 && size.y == 40, "rotated canvas is not 20 x 40");

    const BMPixel middle = rep->getPixelAtPoint(BMPointMake(10, 20));
    check(middle.red > 0.99 && middle.green < 0.01 && middle.alpha > 0.99, "middle is not opaque red");
    check(rep->getPixelAtPoint(BMPointMake(0, 0)).alpha < 0.01, "corner is not transparent");

    CFRef<CGImage> image = rep->CGImage();
    const auto png = NSData::dataWithBytes(CGImageEncodePNG(image.get()));
    check(png->length() > 8 && png->writeToFile(out, true), "PNG not written");

    // Read back from the file.
    const auto read = NSData::dataWithContentsOfFile(out);
    check(read != nullptr, "PNG not read back");
    if (!read) return 1;
    const std::unique_ptr<CGImageSource, decltype(&CGImageSourceRelease)> source(
        CGImageSourceCreateWithData(read->bytes(), nullptr), &CGImageSourceRelease);
    CFRef<CGImage> decoded = CFRef<CGImage>::adopt(CGImageSourceCreateImageAtIndex(source.get(), 0, nullptr));
    check(CGImageGetWidth(decoded.get()) == 20 && CGImageGetHeight(decoded.get()) == 40, "PNG is not 20 x 40");
    if (decoded) {
        const auto argb = pixelAt(decoded.get(), 10, 20);
        check(argb[0] == 255 && argb[1] == 255 && argb[2] == 0 && argb[3] == 0, "PNG middle is not opaque red");
        check(pixelAt(decoded.get(), 0, 0)[0] == 0, "PNG corner is not transparent");
    }
    if (failures == 0) std::printf("consumer: %s is right\n", out.c_str());
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
