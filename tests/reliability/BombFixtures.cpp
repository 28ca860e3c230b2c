/*
 * Builds small image files whose headers announce a size that their data does not fill, in PNG,
 * JPEG, TIFF and WebP. A decoder that reserves memory by the header alone would take far more than
 * the file's length suggests. JPEG and TIFF files come from their libraries, while PNG and WebP
 * are put together byte by byte. The two lists at the end pair each file with the width and height
 * it announces.
 */
#include "reliability/BombFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <stdexcept>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

namespace reliability {
namespace {

// Highest byte first, as PNG stores its numbers: 8000 is 0x1F40 and becomes 00 00 1F 40.
void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Lowest byte first, as the RIFF container of WebP wants it: 10 becomes 0A 00 00 00.
void putLE32(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, but the CRC covers type and data, so those two are joined
// before it is computed.
void pngChunk(Bytes& out, const char* type, const Bytes& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

Bytes pngBomb(std::uint32_t width, std::uint32_t height, bool interlaced)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, width);
    put32(header, height);
    // Eight bits a channel, colour type 6 (RGBA), the standard compression and filter methods,
    // then the interlace flag.
    header.insert(header.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    pngChunk(out, "IHDR", header);
    // Far too little for the announced size: without interlacing, a row 8000 pixels wide takes 1 +
    // 8000 * 4 = 32001 bytes, so the data ends within the first row.
    Bytes zeros(4096, 0), packed(compressBound(4096));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, zeros.data(), zeros.size());
    packed.resize(packedSize);
    pngChunk(out, "IDAT", packed);
    pngChunk(out, "IEND", {});
    return out;
}

Bytes jpegBomb(std::uint16_t width, std::uint16_t height, bool progressive)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    // A real 8 by 8 picture gives a complete stream with valid tables; its size is overwritten
    // afterwards.
    cinfo.image_width = cinfo.image_height = 8;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(8 * 3, 128);
    while (cinfo.next_scanline < 8) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    // jpeg_mem_dest allocated this buffer with malloc, and destroying the compressor does not
    // release it.
    std::free(buffer);
    // The frame header (baseline C0 or progressive C2): length, precision, height, width.
    for (std::size_t i = 0; i + 8 < out.size(); ++i)
        if (out[i] == 0xFF && (out[i + 1] == 0xC0 || out[i + 1] == 0xC2)) {
            // Marker (2 bytes), length (2) and precision (1) come first, so the height starts at i
            // + 5. Both sides are stored high byte first: 65000 becomes FD E8.
            out[i + 5] = static_cast<std::uint8_t>(height >> 8);
            out[i + 6] = static_cast<std::uint8_t>(height);
            out[i + 7] = static_cast<std::uint8_t>(width >> 8);
            out[i + 8] = static_cast<std::uint8_t>(width);
            return out;
        }
    throw std::runtime_error("no JPEG frame header");
}

Bytes tiffBomb(std::uint32_t width, std::uint32_t height)
{
    std::string path = (std::filesystem::temp_directory_path() / "reliability-bomb-XXXXXX").string();
    // mkstemp writes the final name over the X's, hence the writable data(). The descriptor is
    // closed because TIFFOpen opens the file by name.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("no temporary file");
    ::close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    // RGB accounts for three of the four samples, so the fourth has to be declared as alpha.
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // One strip spans the whole height, so the single strip written below stands for the entire
    // picture.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    const std::uint8_t few[16] = {};
    // The raw call bypasses the compressor and stores these 16 bytes as they are.
    TIFFWriteRawStrip(tiff, 0, const_cast<std::uint8_t*>(few), sizeof few);
    TIFFWriteDirectory(tiff);
    // Closing comes before the file is read back, so that everything has been written out.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

Bytes webpLosslessBomb(std::uint32_t width, std::uint32_t height)
{
    Bytes body{0x2F};
    // Width - 1 takes the low 14 bits, height - 1 the next 14, and bit 28 is the alpha flag. 16384
    // is the largest side that fits: two of them give 0x1FFFFFFF. A larger side or 0 would spill
    // into the neighbouring bits.
    const std::uint32_t bits = (width - 1) | (height - 1) << 14 | 1u << 28;
    putLE32(body, bits);
    body.insert(body.end(), 24, 0x55);
    Bytes out{'R', 'I', 'F', 'F'};
    putLE32(out, static_cast<std::uint32_t>(4 + 8 + body.size()));
    out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    putLE32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes webpExtendedBomb(std::uint32_t width, std::uint32_t height)
{
    const Bytes inner = webpLosslessBomb(1, 1);
    Bytes chunk{'V', 'P', '8', 'X'};
    // The payload is 10 bytes: four for the flags and reserved bytes, then three for each side.
    putLE32(chunk, 10);
    chunk.insert(chunk.end(), {0x10, 0, 0, 0});  // alpha
    // Each side is stored minus one in 24 bits, low byte first: 8000 becomes 3F 1F 00, and 1 << 24
    // becomes FF FF FF, the largest value.
    for (std::uint32_t side : {width - 1, height - 1})
        for (int shift = 0; shift < 24; shift += 8) chunk.push_back(static_cast<std::uint8_t>(side >> shift));
    Bytes out{'R', 'I', 'F', 'F'};
    putLE32(out, static_cast<std::uint32_t>(4 + chunk.size() + inner.size() - 12));
    out.insert(out.end(), {'W', 'E', 'B', 'P'});
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The first 12 bytes of `inner` are its own RIFF header and WEBP tag, which `out` already has,
    // so only its picture chunk is appended.
    out.insert(out.end(), inner.begin() + 12, inner.end());
    return out;
}

// The smallest entry here is the lossless WebP, already at its format's limit, with 16384 * 16384
// = 268,435,456 pixels.
std::vector<Bomb> bombsBeyondTheBudget()
{
    return {{"PNG", pngBomb(100000, 100000, false), 100000, 100000},
            {"PNGInterlaced", pngBomb(100000, 100000, true), 100000, 100000},
            {"PNGAtTheFormatsLimit", pngBomb(0x7FFFFFFF, 0x7FFFFFFF, false), 0x7FFFFFFF, 0x7FFFFFFF},
            {"JPEG", jpegBomb(65000, 65000, false), 65000, 65000},
            {"JPEGProgressive", jpegBomb(65000, 65000, true), 65000, 65000},
            {"TIFF", tiffBomb(100000, 100000), 100000, 100000},
            {"WebPLossless", webpLosslessBomb(16384, 16384), 16384, 16384},
            {"WebPExtended", webpExtendedBomb(1 << 24, 1 << 24), 1 << 24, 1 << 24}};
}

// Each entry announces 8000 * 8000 = 64,000,000 pixels, or 256,000,000 bytes at four bytes a
// pixel.
std::vector<Bomb> bombsWithinTheBudget()
{
    return {{"PNG", pngBomb(8000, 8000, false), 8000, 8000},
            {"PNGInterlaced", pngBomb(8000, 8000, true), 8000, 8000},
            {"JPEG", jpegBomb(8000, 8000, false), 8000, 8000},
            {"JPEGProgressive", jpegBomb(8000, 8000, true), 8000, 8000},
            {"TIFF", tiffBomb(8000, 8000), 8000, 8000},
            {"WebPLossless", webpLosslessBomb(8000, 8000), 8000, 8000},
            {"WebPExtended", webpExtendedBomb(8000, 8000), 8000, 8000}};
}

}  // namespace reliability
