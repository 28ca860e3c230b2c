#pragma once
// Conversions between the codecs' straight-alpha samples and the library's
// premultiplied A, R, G, B pixels. Both directions round exactly (to nearest), so a
// straight -> premultiplied -> straight trip changes no opaque pixel.

#include <cstddef>
#include <cstdint>

namespace imageio {

// round(c × a / 255); c × a / 255 is never a half, so adding 127 before dividing is exact.
constexpr std::uint8_t premultiplyComponent(unsigned c, unsigned a)
{
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

// round(c × 255 / a), clamped to 255; 0 for a = 0. Halves (even a) round up.
constexpr std::uint8_t unpremultiplyComponent(unsigned c, unsigned a)
{
    if (a == 0) return 0;
    const unsigned v = (c * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

// round(v × 255 / 65535) = round(v / 257), never a half.
constexpr std::uint8_t componentFrom16(unsigned v)
{
    return static_cast<std::uint8_t>((v + 128) / 257);
}

// Straight R, G, B, A -> premultiplied A, R, G, B, in place.
void premultiplyRGBAToARGB(std::uint8_t* pixels, std::size_t count);
// Premultiplied A, R, G, B -> straight A, R, G, B.
void unpremultiplyARGB(const std::uint8_t* source, std::uint8_t* dest, std::size_t count);
// Premultiplied R, G, B, A (as associated-alpha codecs store it) -> A, R, G, B, in
// place; a colour above its alpha, which no premultiplied pixel can hold, is clamped.
void associatedRGBAToARGB(std::uint8_t* pixels, std::size_t count);
// Premultiplied A, R, G, B -> premultiplied R, G, B, A.
void argbToAssociatedRGBA(const std::uint8_t* source, std::uint8_t* dest, std::size_t count);

}  // namespace imageio

namespace imageio {

// Premultiplied A, R, G, B -> straight R, G, B, A, as PNG stores it.
void unpremultiplyARGBToRGBA(const std::uint8_t* source, std::uint8_t* dest, std::size_t count);

}  // namespace imageio
