// PNG encoding: 8-bit RGBA, non-interlaced, no ancillary chunks, so the same pixels
// always give the same bytes. Rows are un-premultiplied one at a time into a scratch
// row in A, R, G, B order, which libpng swaps to R, G, B, A on writing.
//
// Errors leave libpng by longjmp, so the function that arms png_jmpbuf holds no
// object with a destructor; everything that owns memory lives in the caller.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/PNGEncoderSettings_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace {

void silentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silentWarning(png_structp, png_const_charp) {}

struct PNGWriter {
    PNGWriter()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PNGWriter() { png_destroy_write_struct(&png, &info); }
    PNGWriter(const PNGWriter&) = delete;
    PNGWriter& operator=(const PNGWriter&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> bytes;
    bool outOfMemory = false;
};

void appendBytes(png_structp png, png_bytep data, std::size_t count)
{
    auto* writer = static_cast<PNGWriter*>(png_get_io_ptr(png));
    try {
        writer->bytes.insert(writer->bytes.end(), data, data + count);
    } catch (const std::bad_alloc&) {
        writer->outOfMemory = true;
    }
    // Leaving libpng happens here, outside the try block, with no C++ object alive.
    if (writer->outOfMemory) png_error(png, "out of memory");
}
void flushNothing(png_structp) {}

bool writePNG(PNGWriter& writer, const imageio::PNGEncoderSettings& settings, const std::uint8_t* argb,
              std::size_t width, std::size_t height, std::uint8_t* scratchRow)
{
    png_structp png = writer.png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &writer, appendBytes, flushNothing);
    imageio::applyPNGEncoderSettings(png, settings);
    png_set_IHDR(png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, writer.info);
    png_set_swap_alpha(png);
    for (std::size_t y = 0; y < height; ++y) {
        imageio::unpremultiplyARGB(argb + y * width * 4, scratchRow, width);
        png_write_row(png, scratchRow);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> imageio::encodePNGWithSettings(CGImageRef image, const PNGEncoderSettings& settings)
{
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    if (!argb || width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
        return {};
    try {
        PNGWriter writer;
        if (!writer.png || !writer.info) return {};
        std::vector<std::uint8_t> scratchRow(width * 4);
        if (!writePNG(writer, settings, argb, width, height, scratchRow.data())) return {};
        return std::move(writer.bytes);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<std::uint8_t> CGImageEncodePNG(CGImageRef image)
{
    return imageio::encodePNGWithSettings(image, imageio::defaultPNGEncoderSettings());
}
