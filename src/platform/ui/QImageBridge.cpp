/*
 * Copies pixels between the library's rasters and QImage, one 32-bit word at a time, with one
 * helper serving both directions. QImageFromNSImage obtains a raster and leaves the copying to
 * QImageFromCGImage; NSImageFromQImage fills a buffer of its own and wraps it in a new raster. The
 * library's rows are packed at width * 4 bytes, while QImage's rows are located through its scan
 * line calls.
 */
#include "platform/ui/QImageBridge.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Memory A, R, G, B read as one word is 0xAARRGGBB only on a big-endian machine;
// elsewhere it takes one byte swap, which is its own inverse.
std::uint32_t swapToOrFromWord(std::uint32_t word)
{
    // Bytes 80 10 20 30 load as 0x30201080 on a little-endian machine; the swap gives 0x80102030,
    // alpha on top.
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(word);
    return word;
}

}  // namespace

QImage QImageFromCGImage(CGImageRef raster)
{
    std::size_t width = CGImageGetWidth(raster), height = CGImageGetHeight(raster);
    const std::uint8_t* pixels = CGImageGetPremultipliedARGBData(raster);
    if (!pixels || width == 0 || height == 0) return {};
    QImage result(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return {};
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* source = pixels + y * width * 4;
        auto* target = reinterpret_cast<std::uint32_t*>(result.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t word;
            // memcpy, because a byte pointer promises no alignment for a 32-bit read.
            std::memcpy(&word, source + x * 4, 4);
            target[x] = swapToOrFromWord(word);
        }
    }
    return result;
}

QImage QImageFromNSImage(const NSImage* image)
{
    if (!image) return {};
    // Owns the raster until its pixels have been copied.
    CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    return QImageFromCGImage(raster.get());
}

std::shared_ptr<NSImage> NSImageFromQImage(const QImage& image)
{
    if (image.isNull()) return nullptr;
    // Whatever format comes in, each pixel is one 32-bit word from here on, which the row cast
    // below relies on.
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::size_t width = source.width(), height = source.height();
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t word = swapToOrFromWord(row[x]);
            std::memcpy(pixels.data() + (y * width + x) * 4, &word, 4);
        }
    }
    CFRef<CGImage> raster = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(width, height, std::move(pixels)));
    if (!raster) return nullptr;
    // The zero size stands for "as many points as pixels".
    return NSImage::initWithCGImage(raster.get(), CGSize{0, 0});
}
