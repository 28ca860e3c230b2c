/*
 * Converts runs of 4-byte pixels between alpha-first premultiplied order and the alpha-last orders
 * of the codecs, one pixel at a time. The in-place conversions load a whole pixel before storing
 * any of it. The conversion to straight RGBA replaces division with a table of reciprocals built
 * at compile time; the other straight conversions use the header's component helpers.
 */
#include "platform/imageio/PremultipliedPixels_p.h"

#include <algorithm>
#include <array>

namespace imageio {

void premultiplyRGBAToARGB(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        // All four components are read first, because alpha is about to overwrite red's place.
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
        // At full alpha the division gives back the same colour, so a copy suffices.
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

namespace {

// ceil(2^24 / a): for every n below 2^16, (n × it) >> 24 is n / a rounded down,
// since the error stays below n / 2^24 < 1 / 255 and n / a is never closer to the
// next whole number than 1 / a. A multiply instead of a divide for each colour.
constexpr std::array<std::uint32_t, 256> kReciprocals = [] {
    std::array<std::uint32_t, 256> r{};
    // Entry 0 stays zero, as there is no reciprocal; the largest entry, for alpha 1, is 2^24 and
    // fits 32 bits.
    for (std::uint32_t a = 1; a < 256; ++a) r[a] = ((1u << 24) + a - 1) / a;
    return r;
}();

inline std::uint8_t unpremultiplyByReciprocal(unsigned c, unsigned a)
{
    // The dividend is at most 255 × 255 + 127 = 65152, below the table's 2^16 limit, but the
    // product needs 64 bits. For c = 100 and a = 200, 25600 × 83887 >> 24 gives 128.
    const std::uint32_t v = static_cast<std::uint32_t>((std::uint64_t{c * 255 + a / 2} * kReciprocals[a]) >> 24);
    // A colour above its alpha would overflow the byte: 200 at alpha 100 gives 510, stored as 255.
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

void unpremultiplyARGBToRGBA(const std::uint8_t* source, std::uint8_t* dest, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, source += 4, dest += 4) {
        const unsigned a = source[0];
        if (a == 255) {
            dest[0] = source[1], dest[1] = source[2], dest[2] = source[3], dest[3] = 255;
        } else if (a == 0) {
            // Fully transparent pixels become four zeros whatever colour bytes they held.
            dest[0] = dest[1] = dest[2] = dest[3] = 0;
        } else {
            dest[0] = unpremultiplyByReciprocal(source[1], a);
            dest[1] = unpremultiplyByReciprocal(source[2], a);
            dest[2] = unpremultiplyByReciprocal(source[3], a);
            dest[3] = static_cast<std::uint8_t>(a);
        }
    }
}

}  // namespace imageio
