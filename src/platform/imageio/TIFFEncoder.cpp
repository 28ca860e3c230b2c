// TIFF encoding: one page per picture, 8-bit RGBA with associated alpha, so the
// premultiplied pixels go out unchanged (only reordered). Uncompressed unless asked:
// these files carry pictures between layers in memory, where speed matters more than
// size; files for people take deflate or LZW with the horizontal predictor. No
// date, software or resolution tags, so the bytes depend on the pixels alone. Every
// page says it is sRGB with an embedded profile, which our decoder recognises as
// needing no conversion.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/ColourProfile_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"
#include "platform/imageio/TIFFMemoryStream_p.h"

#include <algorithm>
#include <new>

namespace {

// Strips of about this many bytes keep a reader's buffers small.
constexpr std::size_t kStripBytes = std::size_t{64} * 1024;

std::uint16_t tagOf(CGImageTIFFCompression compression)
{
    switch (compression) {
    case CGImageTIFFCompression::none: break;
    case CGImageTIFFCompression::deflate: return COMPRESSION_ADOBE_DEFLATE;
    case CGImageTIFFCompression::lzw: return COMPRESSION_LZW;
    }
    return COMPRESSION_NONE;
}

// Uncompressed strips are the samples themselves: each is reordered once into the
// scratch strip and handed to the output as it is; compressed ones go through the
// codec, which may change the scratch strip (the predictor works in place).
bool writeStrips(TIFF* tiff, const std::uint8_t* argb, std::size_t width, std::size_t height,
                 std::uint32_t rowsPerStrip, bool raw, std::vector<std::uint8_t>& scratch)
{
    const std::size_t rowBytes = width * 4;
    scratch.resize(rowBytes * rowsPerStrip);
    for (std::size_t y = 0, strip = 0; y < height; y += rowsPerStrip, ++strip) {
        const std::size_t rows = std::min<std::size_t>(rowsPerStrip, height - y);
        imageio::argbToAssociatedRGBA(argb + y * rowBytes, scratch.data(), width * rows);
        const auto index = static_cast<std::uint32_t>(strip);
        const auto bytes = static_cast<tmsize_t>(rows * rowBytes);
        if ((raw ? TIFFWriteRawStrip(tiff, index, scratch.data(), bytes)
                 : TIFFWriteEncodedStrip(tiff, index, scratch.data(), bytes)) < 0)
            return false;
    }
    return true;
}

bool writePage(TIFF* tiff, CGImageRef image, CGImageTIFFCompression compression, std::vector<std::uint8_t>& scratch)
{
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    if (!argb || width == 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX) return false;
    const std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
    const std::size_t rowBytes = width * 4;
    const auto rowsPerStrip = static_cast<std::uint32_t>(std::clamp<std::size_t>(kStripBytes / rowBytes, 1, height));
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const std::uint16_t tag = tagOf(compression);
    if (!TIFFIsCODECConfigured(tag)) return false;
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, tag);
    if (tag != COMPRESSION_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const std::span<const std::uint8_t> sRGB = imageio::sRGBProfileBytes();
    if (!sRGB.empty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(sRGB.size()), sRGB.data());
    if (!writeStrips(tiff, argb, width, height, rowsPerStrip, tag == COMPRESSION_NONE, scratch)) return false;
    return TIFFWriteDirectory(tiff) != 0;
}

}  // namespace

std::vector<std::uint8_t> CGImageEncodeTIFF(std::span<const CGImageRef> pages, CGImageTIFFCompression compression)
{
    if (pages.empty()) return {};
    try {
        imageio::TIFFMemoryOutput output;
        // The pixels and a little room for each page's header and strip tables, so
        // that the file never moves while it grows.
        std::size_t expected = 4096;
        for (CGImageRef page : pages)
            expected += CGImageGetWidth(page) * CGImageGetHeight(page) * 4 + 4096 +
                        CGImageGetHeight(page) * 16;
        output.bytes.reserve(expected);
        imageio::TIFFHandle tiff = imageio::openTIFFForWriting(output);
        if (!tiff) return {};
        std::vector<std::uint8_t> scratch;
        for (CGImageRef page : pages)
            if (!writePage(tiff.get(), page, compression, scratch)) return {};
        tiff.reset();  // closing writes the last directory links
        return std::move(output.bytes);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
