// TIFF pages through libtiff over memory. Common layouts are converted row by row
// (TIFFSamples); the rest (separate planes, YCbCr, CMYK, other Lab encodings) go
// through libtiff's RGBA reader, in storage order. Either way the page's orientation
// turns the picture upright at the end, as for JPEG's EXIF orientation. An embedded
// profile (tag 34675) has the pixels converted to sRGB, and CIELab pages always are,
// from the white their WhitePoint tag names (D50 without one).

#include "platform/imageio/ColourConversion_p.h"
#include "platform/imageio/DecodeSupport_p.h"
#include "platform/imageio/Orientation_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"
#include "platform/imageio/TIFFDataBound_p.h"
#include "platform/imageio/TIFFMemoryStream_p.h"
#include "platform/imageio/TIFFResolution_p.h"
#include "platform/imageio/TIFFSamples_p.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace imageio {
namespace {

struct TIFFPage {
    TIFFMemoryInput input;
    TIFFHandle tiff;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int orientation = 1;
};

// The first bytes of every file are its header; libtiff also gives offset 0 to the
// strips and tiles that a short offset table leaves out.
constexpr std::uint64_t kTIFFHeaderBytes = 8;

// Opens page `index` and checks its declared size against the limits and the data,
// before anything is allocated: every strip or tile lies inside the file, after its
// header (byte counts that libtiff had to estimate, the file having none, count as
// declared, so that counts implied past the file's end refuse the page), and the
// page decodes to no more than its compression can make of the file.
bool openPage(Bytes data, std::size_t index, TIFFPage& page)
{
    page.input.data = data;
    page.tiff = openTIFFForReading(page.input);
    TIFF* tiff = page.tiff.get();
    if (!tiff || index > UINT32_MAX || !TIFFSetDirectory(tiff, static_cast<tdir_t>(index)))
        return false;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height) ||
        !decodedSizeIsAcceptable(page.width, page.height))
        return false;
    const std::uint32_t striles = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    if (striles == 0 || !TIFFPageFitsItsData(tiff, data.size())) return false;
    for (std::uint32_t i = 0; i < striles; ++i) {
        int error = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, i, &error);
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(tiff, i, &error);
        if (error || count == 0 || offset < kTIFFHeaderBytes || offset > data.size() || count > data.size() - offset)
            return false;
    }
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    page.orientation = normalisedOrientation(orientation);
    return true;
}

// The white a CIELab page's values are relative to, when the page names one.
std::optional<std::array<double, 2>> whitePointOf(TIFF* tiff)
{
    float* xy = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_WHITEPOINT, &xy) || !xy) return std::nullopt;
    return std::array<double, 2>{xy[0], xy[1]};
}

ColourConversionRef colourConversionOf(TIFF* tiff, ColourModel model)
{
    if (model == ColourModel::Lab) return colourConversionForCIELab(whitePointOf(tiff));
    std::uint32_t count = 0;
    void* bytes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &count, &bytes) || !bytes) return nullptr;
    return colourConversionForICC(Bytes(static_cast<const std::uint8_t*>(bytes), count), model, PixelOrder::RGBA);
}

// Uncompressed 8-bit strips are the samples themselves: their rows are converted
// straight from the data, without libtiff copying each into a scanline first. A
// strip shorter than its rows is left to libtiff, which refuses it as ever.
bool stripsAreRawRows(TIFFPage& page, const TIFFSampleLayout& layout, std::uint32_t* rowsPerStrip)
{
    TIFF* tiff = page.tiff.get();
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE || layout.bitsPerSample != 8 || TIFFIsTiled(tiff)) return false;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    if (*rowsPerStrip == 0) return false;
    const std::uint64_t rowBytes = TIFFSampleRowBytes(layout, page.width);
    const std::uint32_t strips = TIFFNumberOfStrips(tiff);
    if (strips != (page.height + std::uint64_t{*rowsPerStrip} - 1) / *rowsPerStrip) return false;
    for (std::uint32_t i = 0; i < strips; ++i) {
        const std::uint64_t rows = std::min<std::uint64_t>(*rowsPerStrip, page.height - std::uint64_t{i} * *rowsPerStrip);
        if (TIFFGetStrileByteCount(tiff, i) < rows * rowBytes) return false;
    }
    return true;
}

ImageHandle decodeRawStrips(TIFFPage& page, const TIFFSampleLayout& layout, std::uint32_t rowsPerStrip,
                            const ColourConversion* colour)
{
    TIFF* tiff = page.tiff.get();
    const std::size_t rowBytes = TIFFSampleRowBytes(layout, page.width);
    ARGBRows rows(page.width, page.height);
    for (std::uint32_t y = 0; y < page.height; ++y) {
        // Offsets and counts were checked against the data when the page was opened.
        const std::uint8_t* strip = page.input.data.data() + TIFFGetStrileOffset(tiff, y / rowsPerStrip);
        convertTIFFRow(layout, strip + std::size_t{y % rowsPerStrip} * rowBytes, rows.appendRow(), page.width, colour);
    }
    return rows.finish(page.orientation);
}

ImageHandle decodeScanlines(TIFFPage& page, const TIFFSampleLayout& layout, const ColourConversion* colour)
{
    std::uint32_t rowsPerStrip = 0;
    if (stripsAreRawRows(page, layout, &rowsPerStrip)) return decodeRawStrips(page, layout, rowsPerStrip, colour);
    TIFF* tiff = page.tiff.get();
    const std::size_t expected = TIFFSampleRowBytes(layout, page.width);
    if (static_cast<std::uint64_t>(TIFFScanlineSize64(tiff)) != expected) return nullptr;
    std::vector<std::uint8_t> scanline(expected);
    ARGBRows rows(page.width, page.height);
    for (std::uint32_t y = 0; y < page.height; ++y) {
        if (TIFFReadScanline(tiff, scanline.data(), y, 0) < 0) return nullptr;
        convertTIFFRow(layout, scanline.data(), rows.appendRow(), page.width, colour);
    }
    return rows.finish(page.orientation);
}

ImageHandle decodeTiles(TIFFPage& page, const TIFFSampleLayout& layout, const ColourConversion* colour)
{
    TIFF* tiff = page.tiff.get();
    std::uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const std::size_t tileRowBytes = TIFFSampleRowBytes(layout, tileWidth);
    const std::uint64_t tileBytes = std::uint64_t{tileRowBytes} * tileHeight;
    if (tileWidth == 0 || tileHeight == 0 || static_cast<std::uint64_t>(TIFFTileSize64(tiff)) != tileBytes ||
        tileBytes > static_cast<std::uint64_t>(kCGImageSourceMaxPixelBytes))
        return nullptr;
    std::vector<std::uint8_t> tile(tileBytes);
    ARGBRows rows(page.width, page.height);
    for (std::uint32_t y = 0; y < page.height; y += tileHeight) {
        const std::uint32_t bandRows = std::min(tileHeight, page.height - y);
        std::uint8_t* band = rows.appendRow();
        for (std::uint32_t r = 1; r < bandRows; ++r) rows.appendRow();  // contiguous: capacity is reserved
        for (std::uint32_t x = 0; x < page.width; x += tileWidth) {
            if (TIFFReadTile(tiff, tile.data(), x, y, 0, 0) < 0) return nullptr;
            const std::uint32_t columns = std::min(tileWidth, page.width - x);
            for (std::uint32_t r = 0; r < bandRows; ++r)
                convertTIFFRow(layout, tile.data() + std::size_t{r} * tileRowBytes,
                               band + r * rows.rowBytes() + std::size_t{x} * 4, columns, colour);
        }
    }
    return rows.finish(page.orientation);
}

bool isGrey(TIFF* tiff)
{
    std::uint16_t photometric = 0;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

bool hasUnassociatedAlpha(TIFF* tiff)
{
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    return TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 &&
           kinds[0] == EXTRASAMPLE_UNASSALPHA;
}

// libtiff's reader gives RGB, or grey repeated; the profile of other pages (CMYK) no
// longer applies to what it gives.
ColourConversionRef colourConversionOfRGBA(TIFF* tiff)
{
    std::uint16_t photometric = 0;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return colourConversionOf(tiff, ColourModel::Grey);
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
    case PHOTOMETRIC_YCBCR: return colourConversionOf(tiff, ColourModel::RGB);
    default: return nullptr;
    }
}

// R, G, B, A (associated unless `straight`) -> converted, premultiplied A, R, G, B.
void convertRGBAPixels(const ColourConversion& colour, std::uint8_t* pixels, std::size_t count, bool straight)
{
    if (!straight)
        for (std::uint8_t* p = pixels; p != pixels + count * 4; p += 4)
            if (p[3] != 255)
                for (int c = 0; c < 3; ++c) p[c] = unpremultiplyComponent(std::min(p[c], p[3]), p[3]);
    colour.convert(pixels, pixels, count);
    premultiplyRGBAToARGB(pixels, count);
}

ImageHandle decodeThroughRGBA(TIFFPage& page)
{
    TIFF* tiff = page.tiff.get();
    char message[1024];
    if (!TIFFRGBAImageOK(tiff, message)) return nullptr;
    // libtiff premultiplies unassociated colour alpha itself, but hands grey with
    // alpha over straight.
    const bool premultiply = isGrey(tiff) && hasUnassociatedAlpha(tiff);
    ARGBRows rows(page.width, page.height);
    std::uint8_t* pixels = rows.allRows();
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tiff, 1, message)) return nullptr;
    // Asking for the page's own orientation gets the rows in storage order, which
    // finish() turns upright for every orientation (libtiff's reader only flips, it
    // never exchanges rows and columns).
    image.req_orientation = image.orientation;
    const int ok = TIFFRGBAImageGet(&image, reinterpret_cast<std::uint32_t*>(pixels), page.width, page.height);
    TIFFRGBAImageEnd(&image);
    if (!ok) return nullptr;
    const std::size_t count = std::size_t{page.width} * page.height;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t packed;
        std::memcpy(&packed, pixels + i * 4, 4);
        std::uint8_t* p = pixels + i * 4;
        p[0] = static_cast<std::uint8_t>(TIFFGetR(packed));
        p[1] = static_cast<std::uint8_t>(TIFFGetG(packed));
        p[2] = static_cast<std::uint8_t>(TIFFGetB(packed));
        p[3] = static_cast<std::uint8_t>(TIFFGetA(packed));
    }
    if (const ColourConversionRef colour = colourConversionOfRGBA(tiff))
        convertRGBAPixels(*colour, pixels, count, premultiply);
    else if (premultiply)
        premultiplyRGBAToARGB(pixels, count);
    else
        associatedRGBAToARGB(pixels, count);
    return rows.finish(page.orientation);
}

}  // namespace

bool isTIFF(Bytes data)
{
    static constexpr std::uint8_t kLittle[] = {'I', 'I', 42, 0}, kBig[] = {'M', 'M', 0, 42};
    static constexpr std::uint8_t kBigLittle[] = {'I', 'I', 43, 0}, kBigBig[] = {'M', 'M', 0, 43};
    if (data.size() < 8) return false;
    for (const auto* magic : {kLittle, kBig, kBigLittle, kBigBig})
        if (std::equal(magic, magic + 4, data.begin())) return true;
    return false;
}

std::size_t countTIFFPages(Bytes data)
{
    TIFFMemoryInput input{data};
    const TIFFHandle tiff = openTIFFForReading(input);
    return tiff ? TIFFNumberOfDirectories(tiff.get()) : 0;
}

bool readTIFFProperties(Bytes data, std::size_t index, CGImageSourceProperties* properties)
{
    TIFFPage page;
    if (!openPage(data, index, page)) return false;
    properties->pixelWidth = page.width;
    properties->pixelHeight = page.height;
    properties->dpiWidth = dotsPerInchOrDefault(tiffResolutionInDPI(page.tiff.get(), TIFFTAG_XRESOLUTION));
    properties->dpiHeight = dotsPerInchOrDefault(tiffResolutionInDPI(page.tiff.get(), TIFFTAG_YRESOLUTION));
    applyOrientation(properties, page.orientation);
    return true;
}

ImageHandle decodeTIFF(Bytes data, std::size_t index)
{
    TIFFPage page;
    if (!openPage(data, index, page)) return nullptr;
    TIFF* tiff = page.tiff.get();
    if (const auto layout = TIFFSimpleSampleLayout(tiff)) {
        const ColourConversionRef colour = colourConversionOf(tiff, TIFFColourModel(*layout));
        // CMYK without a profile keeps libtiff's own conversion.
        if (colour || layout->photometric != PHOTOMETRIC_SEPARATED)
            return TIFFIsTiled(tiff) ? decodeTiles(page, *layout, colour.get())
                                     : decodeScanlines(page, *layout, colour.get());
    }
    return decodeThroughRGBA(page);
}

}  // namespace imageio
