#pragma once
// Pixels as the tests of the image I/O layer see them, and decoding through the
// layer's public interface.

#include "platform/graphics/CGImage.h"
#include "platform/imageio/CGImageSource.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace imageiotest {

using Bytes = std::vector<std::uint8_t>;
// Four channels, in the order the naming function says (straight RGBA or
// premultiplied ARGB).
using Pixel = std::array<std::uint8_t, 4>;

struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<Pixel> pixels;  // row by row from the top
    const Pixel& at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

// The library's premultiplied A, R, G, B of a straight R, G, B, A pixel, computed in
// floating point as the definition reads: round(c × a / 255).
inline Pixel premultipliedARGB(Pixel straightRGBA)
{
    const double a = straightRGBA[3];
    auto p = [a](double c) { return static_cast<std::uint8_t>(std::lround(c * a / 255.0)); };
    return {straightRGBA[3], p(straightRGBA[0]), p(straightRGBA[1]), p(straightRGBA[2])};
}

inline Picture premultipliedPicture(const Picture& straight)
{
    Picture result{straight.width, straight.height, {}};
    for (const Pixel& p : straight.pixels) result.pixels.push_back(premultipliedARGB(p));
    return result;
}

struct ImageReleaser {
    void operator()(CGImage* image) const { CGImageRelease(image); }
};
using ImageHandle = std::unique_ptr<CGImage, ImageReleaser>;
struct SourceReleaser {
    void operator()(CGImageSource* source) const { CGImageSourceRelease(source); }
};
using SourceHandle = std::unique_ptr<CGImageSource, SourceReleaser>;

inline SourceHandle makeSource(std::span<const std::uint8_t> data)
{
    return SourceHandle(CGImageSourceCreateWithData(data));
}

// Picture `index` of the data, or null.
inline ImageHandle decodeImage(std::span<const std::uint8_t> data, std::size_t index = 0)
{
    const SourceHandle source = makeSource(data);
    return ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), index));
}

// A raster image's premultiplied A, R, G, B pixels.
inline Picture argbOf(CGImageRef image)
{
    Picture picture{CGImageGetWidth(image), CGImageGetHeight(image), {}};
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    for (std::size_t i = 0; argb && i < picture.width * picture.height; ++i)
        picture.pixels.push_back({argb[i * 4], argb[i * 4 + 1], argb[i * 4 + 2], argb[i * 4 + 3]});
    return picture;
}

// A raster image of premultiplied A, R, G, B pixels.
inline ImageHandle makeImage(const Picture& argb)
{
    std::vector<std::uint8_t> bytes;
    for (const Pixel& p : argb.pixels) bytes.insert(bytes.end(), p.begin(), p.end());
    return ImageHandle(CGImageCreateWithPremultipliedARGB(argb.width, argb.height, std::move(bytes)));
}

inline std::string describe(const Pixel& p)
{
    std::ostringstream out;
    out << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
    return out.str();
}

// Same size, every channel within `tolerance`; otherwise the first differing pixel.
inline ::testing::AssertionResult picturesMatch(const Picture& actual, const Picture& expected, int tolerance = 0)
{
    if (actual.width != expected.width || actual.height != expected.height || actual.pixels.size() != expected.pixels.size())
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
        bool same = true;
        for (int c = 0; c < 4; ++c) same = same && std::abs(actual.pixels[i][c] - expected.pixels[i][c]) <= tolerance;
        if (!same && differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixel(s) differ beyond " << tolerance << "; first at ("
                                         << first % actual.width << ", " << first / actual.width << "): "
                                         << describe(actual.pixels[first]) << ", expected "
                                         << describe(expected.pixels[first]);
}

}  // namespace imageiotest
