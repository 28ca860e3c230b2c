// PNG through libpng's row interface, expanded to 8-bit straight RGBA by libpng's
// own transforms, converted to sRGB when the file says it is in another colour space
// (an iCCP profile, else gAMA and cHRM as a pure power curve; an sRGB chunk means no
// conversion) and premultiplied row by row. Text is ignored.
//
// Errors leave libpng by longjmp, so the functions that arm png_jmpbuf hold no
// object with a destructor; everything that owns memory lives in the caller.

#include "platform/imageio/ColourConversion_p.h"
#include "platform/imageio/DecodeSupport_p.h"
#include "platform/imageio/PNGProfileChunk_p.h"
#include "platform/imageio/PNGSupport_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace imageio {
namespace {

// libpng's limit for one ancillary chunk (compressed text, profiles): larger profiles
// are ignored anyway, so a large chunk only costs memory.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
// No deflate stream expands more than 1032-fold (a 258-byte match costs at least
// two bits), so a file too short for its declared rows is refused from its header.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The read structs with the file they read.
struct PNGReader : PNGReadStruct {
    explicit PNGReader(Bytes bytes) : source{bytes} {}
    PNGMemorySource source;
};

struct PNGHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int channels = 0;
    double dpiX = 0;
    double dpiY = 0;
};

bool readHeader(PNGReader& reader, PNGHeader* header)
{
    if (!reader.png || !reader.info) return false;
    if (setjmp(png_jmpbuf(reader.png))) return false;
    readPNGFromMemory(reader.png, reader.source);
    png_set_chunk_malloc_max(reader.png, kMaxChunkBytes);
    png_read_info(reader.png, reader.info);
    int interlace = 0;
    png_get_IHDR(reader.png, reader.info, &header->width, &header->height, &header->bitDepth,
                 &header->colorType, &interlace, nullptr, nullptr);
    header->channels = png_get_channels(reader.png, reader.info);
    png_uint_32 resX = 0, resY = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(reader.png, reader.info, &resX, &resY, &unit) &&
        unit == PNG_RESOLUTION_METER) {
        header->dpiX = resX * 0.0254;
        header->dpiY = resY * 0.0254;
    }
    return true;
}

bool headerIsAcceptable(const PNGHeader& header, std::size_t fileBytes)
{
    if (!decodedSizeIsAcceptable(header.width, header.height)) return false;
    const std::uint64_t bitsPerPixel =
        static_cast<std::uint64_t>(header.bitDepth) * static_cast<std::uint64_t>(header.channels);
    const std::uint64_t rawBytes =
        std::uint64_t{header.width} * header.height * bitsPerPixel / 8;
    return rawBytes <= kMaxDeflateRatio * fileBytes;
}

// Straight 8-bit RGBA, whatever the file holds; the number of interlace passes.
int setUpTransforms(PNGReader& reader, const PNGHeader& header)
{
    if (setjmp(png_jmpbuf(reader.png))) return 0;
    png_structp png = reader.png;
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (header.colorType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, reader.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (header.bitDepth == 16) png_set_scale_16(png);
    if (!(header.colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, reader.info);
    if (png_get_rowbytes(png, reader.info) != std::size_t{header.width} * 4) return 0;
    return passes;
}

// The precedence of PNG readers: an embedded profile, else the sRGB chunk (no
// conversion), else gAMA and cHRM. A profile that cannot be used counts as absent.
ColourConversionRef colourConversionOf(const PNGReader& reader, const PNGHeader& header)
{
    png_structp png = reader.png;
    png_infop info = reader.info;
    const ColourModel model = header.colorType & PNG_COLOR_MASK_COLOR ? ColourModel::RGB : ColourModel::Grey;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    int intent = 0;
    const bool sRGBChunk = png_get_sRGB(png, info, &intent);
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileBytes)) {
        if (auto conversion = colourConversionForICC(Bytes(profile, profileBytes), model, PixelOrder::RGBA))
            return conversion;
    } else if (!sRGBChunk) {
        // A profile that libpng set aside is read here and checked as every other is;
        // an sRGB chunk (which makes libpng drop a later iCCP) still means sRGB.
        const PNGProfileChunk chunk = readPNGProfileChunk(reader.source.data);
        if (!chunk.sRGBChunk && !chunk.profile.empty())
            if (auto conversion = colourConversionForICC(chunk.profile, model, PixelOrder::RGBA)) return conversion;
    }
    if (sRGBChunk) return nullptr;
    PNGColourChunks chunks;
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(png, info, &gamma) && gamma > 0) chunks.gamma = gamma / 100000.0;
    png_fixed_point xy[8] = {};
    if (png_get_cHRM_fixed(png, info, &xy[0], &xy[1], &xy[2], &xy[3], &xy[4], &xy[5], &xy[6], &xy[7])) {
        chunks.chromaticities.emplace();
        for (int i = 0; i < 8; ++i) (*chunks.chromaticities)[i] = xy[i] / 100000.0;
    }
    return colourConversionForPNGChunks(chunks, model, PixelOrder::RGBA);
}

void finishRow(std::uint8_t* row, std::size_t width, const ColourConversion* colour)
{
    if (colour) colour->convert(row, row, width);
    premultiplyRGBAToARGB(row, width);
}

bool readRows(PNGReader& reader, ARGBRows& rows, int passes, const ColourConversion* colour)
{
    if (setjmp(png_jmpbuf(reader.png))) return false;
    if (passes == 1) {
        for (std::size_t y = 0; y < rows.height(); ++y) {
            std::uint8_t* row = rows.appendRow();
            png_read_row(reader.png, row, nullptr);
            finishRow(row, rows.width(), colour);
        }
    } else {
        std::uint8_t* pixels = rows.allRows();
        for (int pass = 0; pass < passes; ++pass)
            for (std::size_t y = 0; y < rows.height(); ++y)
                png_read_row(reader.png, pixels + y * rows.rowBytes(), nullptr);
        for (std::size_t y = 0; y < rows.height(); ++y) finishRow(pixels + y * rows.rowBytes(), rows.width(), colour);
    }
    // Nothing after the image data is read: a file whose end chunk is cut, missing or
    // damaged still holds every row, checked by the zlib and chunk checksums (libpng
    // checks the last data chunk's as the last row completes), and browsers and
    // viewers show such files too.
    return true;
}

}  // namespace

bool isPNG(Bytes data)
{
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

bool readPNGProperties(Bytes data, CGImageSourceProperties* properties)
{
    PNGReader reader(data);
    PNGHeader header;
    if (!readHeader(reader, &header) || !headerIsAcceptable(header, data.size())) return false;
    properties->pixelWidth = header.width;
    properties->pixelHeight = header.height;
    properties->dpiWidth = dotsPerInchOrDefault(header.dpiX);
    properties->dpiHeight = dotsPerInchOrDefault(header.dpiY);
    return true;
}

ImageHandle decodePNG(Bytes data)
{
    PNGReader reader(data);
    PNGHeader header;
    if (!readHeader(reader, &header) || !headerIsAcceptable(header, data.size())) return nullptr;
    const int passes = setUpTransforms(reader, header);
    if (passes == 0) return nullptr;
    const ColourConversionRef colour = colourConversionOf(reader, header);
    ARGBRows rows(header.width, header.height);
    if (!readRows(reader, rows, passes, colour.get())) return nullptr;
    return rows.finish();
}

}  // namespace imageio
