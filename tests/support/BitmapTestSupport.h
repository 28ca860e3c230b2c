#pragma once
// Fixtures and checks shared by the bitmap library's tests: raster images and pictures
// of given pixels, reps filled with a pattern, raw pixel reads, and a bitmap comparison
// that shows where two bitmaps first differ.
//
// Pixels here are always raw pixels as the library hands them out: R, G, B, A with the
// colours premultiplied by alpha.

#include "QVImageBitmapRep/BitmapContextRep.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace bitmaptest {

using RGBA = std::array<std::uint8_t, 4>;

inline constexpr RGBA kTransparent{0, 0, 0, 0};
inline constexpr RGBA kOpaqueRed{255, 0, 0, 255};
inline constexpr RGBA kOpaqueGreen{0, 255, 0, 255};
inline constexpr RGBA kOpaqueBlue{0, 0, 255, 255};
inline constexpr RGBA kOpaqueWhite{255, 255, 255, 255};
inline constexpr RGBA kOpaqueBlack{0, 0, 0, 255};

// A width × height grid of raw pixels, row 0 at the top.
struct Pixels {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<RGBA> rgba;  // width × height, row by row from the top

    RGBA at(std::int64_t x, std::int64_t y) const { return rgba[static_cast<std::size_t>(y * width + x)]; }
    RGBA& at(std::int64_t x, std::int64_t y) { return rgba[static_cast<std::size_t>(y * width + x)]; }
};

using PixelPattern = std::function<RGBA(std::int64_t x, std::int64_t y)>;

inline Pixels makePixels(std::int64_t width, std::int64_t height, const PixelPattern& pattern)
{
    Pixels pixels{width, height, {}};
    pixels.rgba.reserve(static_cast<std::size_t>(width * height));
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x) pixels.rgba.push_back(pattern(x, y));
    return pixels;
}

inline Pixels solidPixels(std::int64_t width, std::int64_t height, RGBA colour)
{
    return makePixels(width, height, [colour](std::int64_t, std::int64_t) { return colour; });
}

// An opaque pattern in which every pixel differs from its neighbours, so that a shift,
// a mirror or a swapped channel shows at once.
inline RGBA gradientPixel(std::int64_t x, std::int64_t y)
{
    return {static_cast<std::uint8_t>(x * 7 + y * 3), static_cast<std::uint8_t>(y * 5 + 11),
            static_cast<std::uint8_t>((x ^ y) * 13), 255};
}

// The same, with alpha varying too (colours kept at or below alpha, as premultiplied).
inline RGBA translucentGradientPixel(std::int64_t x, std::int64_t y)
{
    const auto alpha = static_cast<std::uint8_t>(64 + (x * 11 + y * 17) % 192);
    const RGBA base = gradientPixel(x, y);
    return {static_cast<std::uint8_t>(base[0] * alpha / 255), static_cast<std::uint8_t>(base[1] * alpha / 255),
            static_cast<std::uint8_t>(base[2] * alpha / 255), alpha};
}

// A raster image holding exactly these raw pixels (stored A, R, G, B).
inline CFRef<CGImage> makeCGImage(const Pixels& pixels)
{
    std::vector<std::uint8_t> argb;
    argb.reserve(pixels.rgba.size() * 4);
    for (const RGBA& p : pixels.rgba) argb.insert(argb.end(), {p[3], p[0], p[1], p[2]});
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(
        static_cast<std::size_t>(pixels.width), static_cast<std::size_t>(pixels.height), std::move(argb)));
}

// A picture of one representation holding these pixels; points equal pixels unless a
// size in points is given.
inline std::shared_ptr<NSImage> makeNSImage(const Pixels& pixels, CGSize sizeInPoints = CGSizeZero)
{
    const CFRef<CGImage> image = makeCGImage(pixels);
    return NSImage::initWithCGImage(image.get(), sizeInPoints);
}

// The raw pixels of a raster image.
inline Pixels pixelsOf(CGImageRef image)
{
    Pixels pixels{static_cast<std::int64_t>(CGImageGetWidth(image)), static_cast<std::int64_t>(CGImageGetHeight(image)),
                  {}};
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    if (!argb) return pixels;
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width * pixels.height));
    for (std::size_t i = 0; i < pixels.rgba.size(); ++i)
        pixels.rgba[i] = {argb[i * 4 + 1], argb[i * 4 + 2], argb[i * 4 + 3], argb[i * 4]};
    return pixels;
}

// The raw pixel of a rep at (x, y) from the top-left.
inline RGBA rawPixel(const BitmapContextRep& rep, std::int64_t x, std::int64_t y)
{
    RGBA pixel{};
    rep.getRawPixel(pixel.data(), BMPoint{x, y});
    return pixel;
}

// The raw pixels of a rep, read through getRawPixel.
inline Pixels pixelsOf(const BitmapContextRep& rep)
{
    const BMPoint size = rep.bitmapSize();
    return makePixels(size.x, size.y, [&rep](std::int64_t x, std::int64_t y) { return rawPixel(rep, x, y); });
}

// An image bitmap rep holding exactly these raw pixels.
inline std::shared_ptr<QVImageBitmapRep> makeRep(const Pixels& pixels)
{
    auto rep = QVImageBitmapRep::initWithSize(BMPoint{pixels.width, pixels.height});
    if (!rep) return rep;
    for (std::int64_t y = 0; y < pixels.height; ++y)
        for (std::int64_t x = 0; x < pixels.width; ++x) rep->setRawPixel(pixels.at(x, y).data(), BMPoint{x, y});
    return rep;
}

inline std::shared_ptr<QVImageBitmapRep> makeRep(std::int64_t width, std::int64_t height, const PixelPattern& pattern)
{
    return makeRep(makePixels(width, height, pattern));
}

inline std::string describe(RGBA p)
{
    std::ostringstream out;
    out << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
    return out.str();
}

// The 3 × 3 neighbourhood of (x, y) in both bitmaps, for a failure message.
inline std::string neighbourhood(const Pixels& actual, const Pixels& expected, std::int64_t x, std::int64_t y)
{
    std::ostringstream out;
    for (std::int64_t ny = y - 1; ny <= y + 1; ++ny) {
        for (std::int64_t nx = x - 1; nx <= x + 1; ++nx) {
            if (nx < 0 || ny < 0 || nx >= actual.width || ny >= actual.height) continue;
            out << "  (" << nx << ", " << ny << ") actual " << describe(actual.at(nx, ny)) << " expected "
                << describe(expected.at(nx, ny)) << (nx == x && ny == y ? "  <--" : "") << "\n";
        }
    }
    return out.str();
}

// Equal when the sizes are equal and every channel of every pixel differs by at most
// `tolerance`. On failure: the first differing pixel, its neighbours and the count.
inline ::testing::AssertionResult bitmapsEqual(const Pixels& actual, const Pixels& expected, int tolerance = 0)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    std::int64_t firstX = -1, firstY = -1, differing = 0;
    for (std::int64_t y = 0; y < actual.height; ++y) {
        for (std::int64_t x = 0; x < actual.width; ++x) {
            const RGBA a = actual.at(x, y), e = expected.at(x, y);
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && std::abs(int(a[c]) - int(e[c])) <= tolerance;
            if (same) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixel(s) differ (tolerance " << tolerance
                                         << "); first at (" << firstX << ", " << firstY << "):\n"
                                         << neighbourhood(actual, expected, firstX, firstY);
}

// Four opaque quadrants of distinct colours: large uniform areas whose colour survives
// any resampling filter away from the borders between them.
inline PixelPattern quadrants(std::int64_t width, std::int64_t height)
{
    return [width, height](std::int64_t x, std::int64_t y) -> RGBA {
        const bool right = x >= width / 2, bottom = y >= height / 2;
        if (!right && !bottom) return kOpaqueRed;
        if (right && !bottom) return kOpaqueGreen;
        if (!right) return kOpaqueBlue;
        return kOpaqueWhite;
    };
}

// Where a picture of sourceWidth × sourceHeight was drawn stretched over the pixel
// rectangle (x, y, width, height) of `actual` (from the top-left): outside it every
// pixel must be transparent; inside it opaque; and wherever the source colour is the same
// for every result pixel within `margin` (so the filter cannot mix), exactly that colour.
inline ::testing::AssertionResult showsPicture(const Pixels& actual, std::int64_t x, std::int64_t y,
                                               std::int64_t width, std::int64_t height, std::int64_t sourceWidth,
                                               std::int64_t sourceHeight, const PixelPattern& source,
                                               std::int64_t margin = 2)
{
    auto inside = [&](std::int64_t px, std::int64_t py) {
        return px >= x && py >= y && px < x + width && py < y + height;
    };
    auto sourceAt = [&](std::int64_t px, std::int64_t py) {
        return source((px - x) * sourceWidth / width, (py - y) * sourceHeight / height);
    };
    Pixels expected = actual;
    for (std::int64_t py = 0; py < actual.height; ++py) {
        for (std::int64_t px = 0; px < actual.width; ++px) {
            RGBA& e = expected.at(px, py);
            if (!inside(px, py)) {
                e = kTransparent;
                continue;
            }
            const RGBA colour = sourceAt(px, py);
            bool uniform = true;
            for (std::int64_t dy = -margin; dy <= margin && uniform; ++dy)
                for (std::int64_t dx = -margin; dx <= margin && uniform; ++dx)
                    if (inside(px + dx, py + dy)) uniform = sourceAt(px + dx, py + dy) == colour;
            if (uniform) e = colour;
            else e[3] = 255;  // mixed colours, but an opaque picture stays opaque
        }
    }
    return bitmapsEqual(actual, expected);
}

// EXPECT_TRUE(bitmapsEqual(...)) reports the line of the test; this reports its own.
inline void expectBitmapsEqual(const Pixels& actual, const Pixels& expected, int tolerance = 0)
{
    EXPECT_TRUE(bitmapsEqual(actual, expected, tolerance));
}

}  // namespace bitmaptest
