#include "platform/imageio/PremultipliedPixels_p.h"

#include <algorithm>

namespace imageio {

void premultiplyRGBAToARGB(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned r = pixels[0], g = pixels[1], b = pixels[2], a = pixels[3];
        pixels[0] = static_cast<std::uint8_t>(a);
        pixels[1] = premultiplyComponent(r, a);
        pixels[2] = premultiplyComponent(g, a);
        pixels[3] = premultiplyComponent(b, a);
    }
}

void unpremultiplyARGB(const std::uint8_t* source, std::uint8_t* dest, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, source += 4, dest += 4) {
        const unsigned a = source[0];
        if (a == 255) {
            std::copy(source, source + 4, dest);
            continue;
        }
        dest[0] = static_cast<std::uint8_t>(a);
        dest[1] = unpremultiplyComponent(source[1], a);
        dest[2] = unpremultiplyComponent(source[2], a);
        dest[3] = unpremultiplyComponent(source[3], a);
    }
}

void associatedRGBAToARGB(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        const std::uint8_t a = pixels[3];
        const std::uint8_t r = std::min(pixels[0], a);
        const std::uint8_t g = std::min(pixels[1], a);
        const std::uint8_t b = std::min(pixels[2], a);
        pixels[0] = a;
        pixels[1] = r;
        pixels[2] = g;
        pixels[3] = b;
    }
}

void argbToAssociatedRGBA(const std::uint8_t* source, std::uint8_t* dest, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, source += 4, dest += 4) {
        dest[0] = source[1];
        dest[1] = source[2];
        dest[2] = source[3];
        dest[3] = source[0];
    }
}

}  // namespace imageio

namespace imageio {

void unpremultiplyARGBToRGBA(const std::uint8_t* source, std::uint8_t* dest, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, source += 4, dest += 4) {
        const unsigned a = source[0];
        if (a == 255) {
            dest[0] = source[1], dest[1] = source[2], dest[2] = source[3], dest[3] = 255;
        } else {
            dest[0] = unpremultiplyComponent(source[1], a);
            dest[1] = unpremultiplyComponent(source[2], a);
            dest[2] = unpremultiplyComponent(source[3], a);
            dest[3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace imageio
