/*
 * Turns a decoded picture upright by moving whole four-byte pixels without looking at their
 * channels. Orientations 2 to 4 combine two in-place passes, one reversing each row and one
 * reversing the order of rows; 5 to 8 copy pixel by pixel into a new buffer. Rows are taken as
 * packed, width × 4 bytes with no padding.
 */
#include "platform/imageio/Orientation_p.h"

#include "platform/graphics/raster/PixelMemory_p.h"

#include <algorithm>
#include <cstring>

namespace imageio {
namespace {

using Pixel = std::uint32_t;  // one ARGB pixel moved as a whole

Pixel pixelAt(const std::uint8_t* pixels, std::size_t index)
{
    Pixel p;
    std::memcpy(&p, pixels + index * 4, 4);
    return p;
}

void mirrorRows(std::uint8_t* pixels, std::size_t width, std::size_t height)
{
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + y * width * 4;
        // The ends swap inward and an odd middle pixel stays put: width 5 swaps 0 with 4 and 1
        // with 3.
        for (std::size_t left = 0, right = width - 1; left < right; ++left, --right)
            std::swap_ranges(row + left * 4, row + left * 4 + 4, row + right * 4);
    }
}

void flipRows(std::uint8_t* pixels, std::size_t width, std::size_t height)
{
    const std::size_t rowBytes = width * 4;
    for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
}

}  // namespace

int normalisedOrientation(unsigned value)
{
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
}

std::shared_ptr<std::uint8_t> orientedPixels(std::shared_ptr<std::uint8_t> pixels, std::size_t width,
                                             std::size_t height, int orientation)
{
    // Has to precede the passes: their unsigned width - 1 and height - 1 would wrap round at zero.
    if (width == 0 || height == 0) return pixels;
    std::uint8_t* data = pixels.get();
    switch (orientation) {
    case 2: mirrorRows(data, width, height); return pixels;
    case 3: mirrorRows(data, width, height); flipRows(data, width, height); return pixels;
    case 4: flipRows(data, width, height); return pixels;
    case 5: case 6: case 7: case 8: break;
    default: return pixels;
    }
    // Stored row r, column c goes to upright column r (5, 8) or height-1-r (6, 7) and
    // upright row c (5, 6) or width-1-c (7, 8); the upright picture is height wide.
    std::shared_ptr<std::uint8_t> turned = newPixelMemory(width * height * 4);  // every byte written below
    // For example, orientation 6 with 3 × 2 stored pixels: r = 0, c = 2 goes to x = 1, y = 2,
    // which is pixel 2 × 2 + 1 = 5, the last one.
    const bool mirrorX = orientation == 6 || orientation == 7;
    const bool mirrorY = orientation == 7 || orientation == 8;
    for (std::size_t r = 0; r < height; ++r) {
        const std::size_t x = mirrorX ? height - 1 - r : r;
        for (std::size_t c = 0; c < width; ++c) {
            const std::size_t y = mirrorY ? width - 1 - c : c;
            const Pixel p = pixelAt(data, r * width + c);
            std::memcpy(turned.get() + (y * height + x) * 4, &p, 4);
        }
    }
    return turned;
}

}  // namespace imageio
