#pragma once
// Small fixtures for the graphics tests: bitmaps owned by the test, pictures built
// from pixel rules, and comparisons that name the first differing pixel.

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Pixel = std::array<std::uint8_t, 4>;  // memory order A, R, G, B
using PixelRule = std::function<Pixel(std::size_t x, std::size_t y)>;

// A context over a buffer that the test owns; the buffer outlives the context.
class Bitmap {
public:
    Bitmap(std::size_t width, std::size_t height, Pixel fill = {0, 0, 0, 0})
        : width_(width), height_(height), bytes_(width * height * 4)
    {
        for (std::size_t i = 0; i < width * height; ++i)
            for (int c = 0; c < 4; ++c) bytes_[i * 4 + std::size_t(c)] = fill[std::size_t(c)];
        CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
        context_ = CFRef<CGContext>::adopt(CGBitmapContextCreate(bytes_.data(), width, height, 8, width * 4,
                                                                 space.get(), kCGImageAlphaPremultipliedFirst));
    }
    CGContextRef context() const { return context_.get(); }
    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    // Column x, row y counted from the top.
    Pixel at(std::size_t x, std::size_t y) const
    {
        const std::uint8_t* p = bytes_.data() + (y * width_ + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::size_t width_, height_;
    std::vector<std::uint8_t> bytes_;
    CFRef<CGContext> context_;
};

inline CFRef<CGImage> makeImage(std::size_t width, std::size_t height, const PixelRule& rule)
{
    std::vector<std::uint8_t> bytes(width * height * 4);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const Pixel p = rule(x, y);
            for (int c = 0; c < 4; ++c) bytes[(y * width + x) * 4 + std::size_t(c)] = p[std::size_t(c)];
        }
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(width, height, std::move(bytes)));
}

inline Pixel imagePixel(CGImageRef image, std::size_t x, std::size_t y)
{
    const std::uint8_t* p = CGImageGetPremultipliedARGBData(image) + (y * CGImageGetWidth(image) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A picture whose every pixel differs from its neighbours, opaque or translucent.
inline Pixel patternPixel(std::size_t x, std::size_t y, bool opaque)
{
    const auto alpha = std::uint8_t(opaque ? 255 : 40 + (x * 7 + y * 13) % 200);
    const auto channel = [&](std::size_t k) { return std::uint8_t((x * 31 + y * 17 + k * 71) % (alpha + 1u)); };
    return {alpha, channel(0), channel(1), channel(2)};
}

inline Pixel checkerPixel(std::size_t x, std::size_t y)
{
    return (x + y) % 2 ? Pixel{255, 255, 255, 255} : Pixel{255, 0, 0, 0};
}

inline std::string describe(const Pixel& p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

// Every pixel of the bitmap equal to `expected`; reports the first that is not.
inline ::testing::AssertionResult bitmapMatches(const Bitmap& bitmap, const PixelRule& expected)
{
    for (std::size_t y = 0; y < bitmap.height(); ++y)
        for (std::size_t x = 0; x < bitmap.width(); ++x)
            if (bitmap.at(x, y) != expected(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(bitmap.at(x, y))
                                                     << ", expected " << describe(expected(x, y));
    return ::testing::AssertionSuccess();
}
