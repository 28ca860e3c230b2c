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

// What a thread keeps from one encode to the next, for pictures of up to a megabyte
// of rows (icons, thumbnails): the compressor, made for the last level used, and the
// two buffers, with their pages. Memory new from the system comes as pages that it
// clears on first touch: keeping them took the Trash job (two pictures read, four
// files written, in memory) from 235 page faults to 172 and from 8.6 to 8.2 ms.
// Larger pictures get buffers of their own, so that what is kept stays small.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;

class Workspace {
public:
    libdeflate_compressor* compressor(int level)
    {
        level = std::clamp(level, 0, 12);
        if (!compressor_ || level_ != level) {
            compressor_.reset(libdeflate_alloc_compressor(level));
            level_ = level;
        }
        if (!compressor_) throw std::bad_alloc();
        return compressor_.get();
    }
    // At least `count` bytes, not cleared: the kept buffer when it is large enough or
    // may grow to be, else `own` made to the size.
    std::uint8_t* rows(std::size_t count, Buffer& own) { return buffer(rows_, rowsCapacity_, count, own); }
    std::uint8_t* compressed(std::size_t count, Buffer& own)
    {
        return buffer(compressed_, compressedCapacity_, count, own);
    }

private:
    static std::uint8_t* buffer(Buffer& kept, std::size_t& capacity, std::size_t count, Buffer& own)
    {
        if (count > kKeptBufferBytes) {
            own = std::make_unique_for_overwrite<std::uint8_t[]>(count);
            return own.get();
        }
        if (capacity < count) {
            kept.reset();
            capacity = 0;  // so that a failed allocation leaves nothing to reuse
            kept = std::make_unique_for_overwrite<std::uint8_t[]>(count);
            capacity = count;
        }
        return kept.get();
    }

    Compressor compressor_;
    int level_ = -1;
    Buffer rows_, compressed_;
    std::size_t rowsCapacity_ = 0, compressedCapacity_ = 0;
};

thread_local Workspace workspace;

// The rows as PNG stores them before compression, into `out`: a filter type byte,
// then the filtered straight R, G, B, A bytes. Two rows of straight pixels are live at
// a time.
void filterRows(const std::uint8_t* argb, std::size_t width, std::size_t height, PNGFilterSet filters,
                std::uint8_t* out)
{
    const std::size_t rowBytes = width * 4;
    std::vector<std::uint8_t> rows(rowBytes * 3);
    std::uint8_t* previous = rows.data();  // zeros: the row above the first
    std::uint8_t* current = previous + rowBytes;
    std::uint8_t* scratch = current + rowBytes;
    for (std::size_t y = 0; y < height; ++y) {
        unpremultiplyARGBToRGBA(argb + y * rowBytes, current, width);
        filterPNGRow(filters, current, previous, rowBytes, out + y * (rowBytes + 1), scratch);
        std::swap(previous, current);
    }
}

// The image data, in as many chunks as its size needs (one, but for pictures of
// gigabytes).
void appendImageData(PNGChunkWriter& writer, const std::uint8_t* raw, std::size_t rawBytes, int level)
{
    libdeflate_compressor* compressor = workspace.compressor(level);
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, rawBytes);
    Buffer own;
    std::uint8_t* data = workspace.compressed(bound, own);
    const std::size_t size = libdeflate_zlib_compress(compressor, raw, rawBytes, data, bound);
    if (size == 0) throw std::bad_alloc();  // the bound is always enough; nothing else fails
    // The end chunk's room with the image data's.
    writer.reserve(size, size / PNGChunkWriter::kMaxChunkData + 2);
    writer.appendChunks("IDAT", std::span<const std::uint8_t>(data, size));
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
        Buffer own;
        std::uint8_t* raw = workspace.rows(rowBytes * height, own);
        filterRows(argb, width, height, settings.filters, raw);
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
        appendImageData(writer, raw, rowBytes * height, settings.level);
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
