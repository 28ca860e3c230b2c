// The stored header of a TIFF file's first page: libtiff reads its directory, and no
// strip or tile.

#include "platform/imageio/ImageHeader_p.h"
#include "platform/imageio/TIFFMemoryStream_p.h"
#include "platform/imageio/TIFFResolution_p.h"

namespace imageio {
namespace {

// Both deflate codes, the two JPEG ones and the three CCITT schemes share a name each; a code with
// no case here gives "other", so the result is never empty.
std::string_view compressionName(std::uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return "none";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return "deflate";
    case COMPRESSION_PACKBITS: return "PackBits";
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return "JPEG";
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return "CCITT";
    case COMPRESSION_LZMA: return "LZMA";
    case COMPRESSION_ZSTD: return "Zstandard";
    case COMPRESSION_WEBP: return "WebP";
    default: return "other";
    }
}

// Alpha only changes the grey and RGB names, so CMYK with an extra sample is still "CMYK". Whether
// grey counts up from white or from black is not told.
std::string_view colourModelName(std::uint16_t photometric, bool alpha)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: return alpha ? "grey+alpha" : "grey";
    case PHOTOMETRIC_RGB: return alpha ? "RGBA" : "RGB";
    case PHOTOMETRIC_PALETTE: return "palette";
    case PHOTOMETRIC_SEPARATED: return "CMYK";
    case PHOTOMETRIC_YCBCR: return "YCbCr";
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB: return "Lab";
    default: return "other";
    }
}

void readFields(TIFF* tiff, CGImageHeaderFields& fields)
{
    // These stand if libtiff hands back nothing; they match the TIFF defaults of one uncompressed
    // 1-bit sample.
    std::uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE, photometric = 0, count = 0;
    std::uint16_t* kinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const bool alpha = TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0;
    fields.bitsPerSample = bits;
    fields.samplesPerPixel = samples;
    fields.compression = compressionName(compression);
    // Photometric has no default in libtiff, so a page without the tag is "unknown", while a value
    // that colourModelName does not list is "other".
    fields.colourModel = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) ? colourModelName(photometric, alpha)
                                                                               : "unknown";
    std::uint32_t profileBytes = 0;
    void* profile = nullptr;
    // The profile bytes stay libtiff's, so the description is taken while the caller's handle is
    // still open.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileBytes, &profile) && profile) {
        fields.hasColourProfile = true;
        fields.profileDescription =
            colourProfileDescription(Bytes(static_cast<const std::uint8_t*>(profile), profileBytes));
    }
}

}  // namespace

bool readStoredTIFFHeader(Bytes data, StoredHeader* header)
{
    // Declared before the handle, so destroyed after it: the stream must still exist when the file
    // is closed.
    TIFFMemoryInput input{data};
    const TIFFHandle tiff = openTIFFForReading(input);
    std::uint32_t width = 0, height = 0;
    // Both dimensions are required, and nothing is written to the header until they are found, so
    // a false return leaves it untouched.
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return false;
    header->width = width;
    header->height = height;
    // The decoders' reading: the first extra sample is alpha when it says so.
    std::uint16_t count = 0;
    // Owned by libtiff; looked at only once count is known to be above zero.
    std::uint16_t* kinds = nullptr;
    header->hasAlpha = TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 &&
                       (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA);
    header->dpiWidth = tiffResolutionInDPI(tiff.get(), TIFFTAG_XRESOLUTION);
    header->dpiHeight = tiffResolutionInDPI(tiff.get(), TIFFTAG_YRESOLUTION);
    readFields(tiff.get(), header->fields);
    return true;
}

}  // namespace imageio
