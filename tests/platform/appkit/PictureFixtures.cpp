/*
 * Makes the test pictures and compares images with them. patternPixels() is the one source of
 * pixels: patternImage() wraps them, patternPNG() encodes their opaque form, and firstDifference()
 * checks an image against them, so equal sizes, opacity and seed always mean equal pixels.
 */
#include "PictureFixtures.h"

#include <png.h>
#include <sstream>

std::vector<std::uint8_t> patternPixels(std::size_t width, std::size_t height, bool opaque, unsigned seed)
{
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(y * width + x) * 4];
            unsigned alpha = opaque ? 255 : (x * 37 + y * 11 + seed) % 256;
            p[0] = static_cast<std::uint8_t>(alpha);
            // Premultiplied colours may not exceed alpha, which the remainder by alpha + 1
            // ensures. With seed 1, pixel (2, 1) has alpha 74 + 11 + 1 = 86 and red 15 % 87 = 15;
            // at alpha 0 every colour is 0.
            p[1] = static_cast<std::uint8_t>((x * 7 + seed) % (alpha + 1));
            p[2] = static_cast<std::uint8_t>((y * 5 + seed * 3) % (alpha + 1));
            p[3] = static_cast<std::uint8_t>((x * y + seed) % (alpha + 1));
        }
    return pixels;
}

CFRef<CGImage> patternImage(std::size_t width, std::size_t height, bool opaque, unsigned seed)
{
    return CFRef<CGImage>::adopt(
        CGImageCreateWithPremultipliedARGB(width, height, patternPixels(width, height, opaque, seed)));
}

namespace {
void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    // libpng delivers the file in pieces; its I/O pointer is the vector given to
    // png_set_write_fn().
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
}  // namespace

std::vector<std::uint8_t> patternPNG(std::size_t width, std::size_t height, unsigned seed,
                                     std::uint32_t pixelsPerMetre)
{
    std::vector<std::uint8_t> argb = patternPixels(width, height, true, seed);
    std::vector<std::uint8_t> rgb;
    // At alpha 255 premultiplied and straight colours are the same, so alpha can simply be
    // dropped.
    for (std::size_t i = 0; i < argb.size(); i += 4) rgb.insert(rgb.end(), {argb[i + 1], argb[i + 2], argb[i + 3]});

    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, and the caller gets an empty file. The vectors
    // are declared above, so the jump skips no destructor of theirs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, appendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With 0 the chunk is left out and the file states no resolution.
    if (pixelsPerMetre) png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::size_t y = 0; y < height; ++y) png_write_row(png, &rgb[y * width * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::string firstDifference(CGImageRef actual, const std::vector<std::uint8_t>& expected, std::size_t width,
                            std::size_t height)
{
    std::ostringstream out;
    // The size must match before the bytes are compared, because the loop indexes the image by the
    // length of `expected`.
    if (CGImageGetWidth(actual) != width || CGImageGetHeight(actual) != height) {
        out << "size " << CGImageGetWidth(actual) << "x" << CGImageGetHeight(actual) << ", expected " << width << "x"
            << height;
        return out.str();
    }
    const std::uint8_t* pixels = CGImageGetPremultipliedARGBData(actual);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (pixels[i] != expected[i]) {
            // Four bytes make a pixel: at width 20, byte 165 belongs to pixel 41, which is (1, 2),
            // and is its byte 1, red.
            std::size_t pixel = i / 4;
            out << "pixel (" << pixel % width << ", " << pixel / width << ") byte " << i % 4 << ": "
                << int(pixels[i]) << ", expected " << int(expected[i]);
            return out.str();
        }
    return {};
}
