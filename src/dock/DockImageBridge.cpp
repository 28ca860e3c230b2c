/*
 * Copies a raster image into a QImage that owns its pixels, packing four bytes into one word per
 * pixel.
 */
#include "dock/DockImageBridge.h"

#include <cstdint>

QImage QImageFromCGImage(CGImageRef image)
{
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    const std::uint8_t* pixels = CGImageGetPremultipliedARGBData(image);
    if (!pixels || width == 0 || height == 0) return {};
    QImage result(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull()) return {};
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* source = pixels + y * width * 4;
        // scanLine gives the start of each row, so QImage's own row spacing is respected.
        auto* target = reinterpret_cast<std::uint32_t*>(result.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < width; ++x, source += 4) {
            // Bytes ff 80 40 20 become 0xff804020 whatever the machine's byte order.
            target[x] = std::uint32_t{source[0]} << 24 | std::uint32_t{source[1]} << 16 |
                        std::uint32_t{source[2]} << 8 | source[3];
        }
    }
    return result;
}
