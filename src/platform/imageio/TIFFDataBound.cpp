#include "platform/imageio/TIFFDataBound_p.h"

#include <algorithm>

namespace imageio {
namespace {

// The most decoded bytes one byte of compressed data can honestly give, per scheme:
// stored data gives itself; a PackBits run of two bytes gives 128; a 12-bit LZW code
// names a string of at most 4096 bytes; no deflate stream expands more than 1032-fold
// (a 258-byte match costs at least two bits); a JPEG stream spends at least one bit
// per 8 × 8 block of its least-sampled component, which covers at most 4 × 4 blocks'
// pixels (1024 per bit); fax codings spend at least one bit per row. The rest (LZMA,
// Zstandard, JBIG, WebP, LERC and the old rare ones) get 32768, Zstandard's worst (a
// 4-byte run-length block gives 128 KiB), more than any of them reaches on real files.
std::uint64_t maximumExpansion(TIFF* tiff, std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 2731;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: return 1032;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: {
        std::uint16_t samples = 1, bits = 8;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        return 8 * 1024 * std::max<std::uint64_t>(1, (std::uint64_t{samples} * bits + 7) / 8);
    }
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 8 * std::max<std::uint64_t>(1, static_cast<std::uint64_t>(TIFFScanlineSize64(tiff)));
    default: return 32768;
    }
}

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b)
{
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

// The bytes the page's strips or tiles decode to (tiles are whole even at the edges).
std::uint64_t decodedBytes(TIFF* tiff)
{
    if (TIFFIsTiled(tiff))
        return saturatingProduct(static_cast<std::uint64_t>(TIFFTileSize64(tiff)), TIFFNumberOfTiles(tiff));
    std::uint32_t height = 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const std::uint64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    return saturatingProduct(static_cast<std::uint64_t>(TIFFVStripSize64(tiff, height)), planes);
}

}  // namespace

bool TIFFPageFitsItsData(TIFF* tiff, std::uint64_t fileBytes)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t decoded = decodedBytes(tiff);
    const std::uint64_t expansion = maximumExpansion(tiff, compression);
    // decoded ≤ expansion × fileBytes, without forming the product.
    return decoded != 0 && decoded / expansion + (decoded % expansion != 0) <= fileBytes;
}

}  // namespace imageio
