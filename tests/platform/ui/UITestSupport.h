#pragma once
// Pictures of known pixels for the GUI tests.

#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A picture whose pixel (x, y) is premultiplied A, R, G, B bytes derived from x, y and
// `seed`, with alpha running through every level, so that a swapped channel or a
// lost premultiplication shows.
inline std::shared_ptr<NSImage> patternImage(std::size_t width, std::size_t height, std::uint8_t seed = 0)
{
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(y * width + x) * 4];
            std::uint8_t alpha = static_cast<std::uint8_t>((x * 7 + y * 3 + seed) % 256);
            p[0] = alpha;
            p[1] = static_cast<std::uint8_t>(alpha * ((x + seed) % 256) / 255);
            p[2] = static_cast<std::uint8_t>(alpha * (y % 256) / 255);
            p[3] = static_cast<std::uint8_t>(alpha * ((x + y + 3 * seed) % 256) / 255);
        }
    CFRef<CGImage> image = CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(width, height, std::move(pixels)));
    return NSImage::initWithCGImage(image.get(), CGSize{0, 0});
}

// The premultiplied A, R, G, B bytes of a picture's first representation; empty
// without one.
inline std::vector<std::uint8_t> pixelsOf(const NSImage* image)
{
    if (!image) return {};
    CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    const std::uint8_t* data = CGImageGetPremultipliedARGBData(raster.get());
    if (!data) return {};
    return {data, data + CGImageGetWidth(raster.get()) * CGImageGetHeight(raster.get()) * 4};
}
