#pragma once
// The eight orientations of TIFF and EXIF (1 = rows top to bottom, columns left to
// right; 2 to 4 mirror or turn by 180°; 5 to 8 also exchange rows and columns):
// decoders deliver rows in storage order and turn the picture upright at the end, as
// viewers show it.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imageio {

// A tag value as it is applied: 1 to 8, anything else 1 (upright).
int normalisedOrientation(unsigned value);

// True for 5 to 8: the upright picture is height × width.
constexpr bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The upright picture of `width` × `height` stored ARGB pixels. Mirrors and the half
// turn work in place; the other four need a second buffer.
std::shared_ptr<std::uint8_t> orientedPixels(std::shared_ptr<std::uint8_t> pixels, std::size_t width,
                                             std::size_t height, int orientation);

}  // namespace imageio
