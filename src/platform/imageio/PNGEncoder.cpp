// PNG encoding: 8-bit RGBA, non-interlaced, with one ancillary chunk (sRGB: the
// samples are the display's RGB) and no time or text, so that the same pixels
// always give the same bytes. Every row is un-premultiplied and filtered into one
// buffer, which libdeflate compresses whole into the image data.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/PNGChunkWriter_p.h"
#include "platform/imageio/PNGEncoderSettings_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace imageio {
namespace {

constexpr std::size_t kMaxDimension = 0x7fffffff;  // IHDR's fields are 31 bits
constexpr std::uint8_t kRenderingIntentPerceptual = 0;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

void putBigEndian(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// Buffers that are written whole before they are read: no time spent clearing them.
using Buffer = std::unique_ptr<std::uint8_t[]>;

// The rows as PNG stores them before compression: a filter type byte, then the
// filtered straight R, G, B, A bytes. Two rows of straight pixels are live at a time.
Buffer filteredRows(const std::uint8_t* argb, std::size_t width, std::size_t height, PNGFilterSet filters)
{
    const std::size_t rowBytes = width * 4;
    Buffer out = std::make_unique_for_overwrite<std::uint8_t[]>(height * (rowBytes + 1));
    std::vector<std::uint8_t> rows(rowBytes * 3);
    std::uint8_t* previous = rows.data();  // zeros: the row above the first
    std::uint8_t* current = previous + rowBytes;
    std::uint8_t* scratch = current + rowBytes;
    for (std::size_t y = 0; y < height; ++y) {
        unpremultiplyARGBToRGBA(argb + y * rowBytes, current, width);
        filterPNGRow(filters, current, previous, rowBytes, out.get() + y * (rowBytes + 1), scratch);
        std::swap(previous, current);
    }
    return out;
}

// The image data, in as many chunks as its size needs (one, but for pictures of
// gigabytes).
void appendImageData(PNGChunkWriter& writer, const std::uint8_t* raw, std::size_t rawBytes, int level)
{
    // Made per file: it costs a few microseconds against a millisecond for an icon.
    const Compressor compressor(libdeflate_alloc_compressor(std::clamp(level, 0, 12)));
    if (!compressor) throw std::bad_alloc();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawBytes);
    const Buffer data = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), raw, rawBytes, data.get(), bound);
    if (size == 0) throw std::bad_alloc();  // the bound is always enough; nothing else fails
    // The end chunk's room with the image data's.
    writer.reserve(size, size / PNGChunkWriter::kMaxChunkData + 2);
    writer.appendChunks("IDAT", std::span<const std::uint8_t>(data.get(), size));
}

}  // namespace
}  // namespace imageio

std::vector<std::uint8_t> imageio::encodePNGWithSettings(CGImageRef image, const PNGEncoderSettings& settings)
{
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    if (!argb || width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) return {};
    // The filtered rows are held whole, a byte more than the pixels each.
    const std::size_t rowBytes = width * 4 + 1;
    if (rowBytes > SIZE_MAX / height) return {};
    try {
        const Buffer raw = filteredRows(argb, width, height, settings.filters);
        std::vector<std::uint8_t> file;
        PNGChunkWriter writer(file);
        std::uint8_t header[13] = {};
        putBigEndian(header, static_cast<std::uint32_t>(width));
        putBigEndian(header + 4, static_cast<std::uint32_t>(height));
        header[8] = 8;   // bits per sample
        header[9] = 6;   // RGBA; compression, filter method and interlace stay 0
        writer.appendChunk("IHDR", header);
        const std::uint8_t intent[1] = {kRenderingIntentPerceptual};
        writer.appendChunk("sRGB", intent);
        appendImageData(writer, raw.get(), rowBytes * height, settings.level);
        writer.appendChunk("IEND", {});
        return file;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<std::uint8_t> CGImageEncodePNG(CGImageRef image)
{
    return imageio::encodePNGWithSettings(image, imageio::defaultPNGEncoderSettings());
}
