// JPEG through libjpeg-turbo. Colour data comes out as opaque A, R, G, B directly
// (opaque pixels need no premultiplication); CMYK is converted here, with the
// inverted samples that Adobe files store. An embedded profile (APP2 segments) has the
// rows converted to sRGB. The EXIF orientation turns the picture upright, as viewers
// show it.
//
// Errors leave libjpeg by longjmp, so the functions that arm the jump buffer hold no
// object with a destructor; everything that owns memory lives in the caller.

#include "platform/imageio/ColourConversion_p.h"
#include "platform/imageio/DecodeSupport_p.h"
#include "platform/imageio/ExifOrientation_p.h"
#include "platform/imageio/JPEGSupport_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace imageio {
namespace {

// Progressive files keep every coefficient of the picture in memory (2 bytes per
// sample per component) besides the output, and a few hundred bytes of file can declare
// a picture whose coefficients fill the whole budget before the missing data is
// noticed. The coefficients therefore get what the output leaves of the pixel budget,
// and never less than the working room of a small picture.
constexpr long kMinDecoderMemory = 16L << 20;
constexpr int kICCMarker = JPEG_APP0 + 2;

long decoderMemoryLeftBy(std::size_t outputBytes)
{
    const long left = static_cast<long>(kCGImageSourceMaxPixelBytes) - static_cast<long>(outputBytes);
    return left > kMinDecoderMemory ? left : kMinDecoderMemory;
}

// Warnings that mean the decoder filled in pixels the file did not hold: the result
// would look whole but is not, so the decode fails. Other warnings (stray bytes
// between markers, unknown versions) leave the picture intact.
void noteWarning(j_common_ptr cinfo, int level)
{
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<JPEGErrors*>(cinfo->err);
    switch (cinfo->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_JPEG_EOF:
    case JWRN_BOGUS_PROGRESSION:  // refinements of coefficients never coded
        errors->inventedPixels = true;
        break;
    default:
        break;
    }
}

struct JPEGReader {
    jpeg_decompress_struct cinfo{};
    JPEGErrors errors{};
    jpeg_source_mgr source{};
    bool created = false;
    int orientation = 1;
    JPEGReader(const JPEGReader&) = delete;
    JPEGReader& operator=(const JPEGReader&) = delete;
    JPEGReader() = default;
    ~JPEGReader()
    {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// Bounds the work by the data. A Huffman-coded file codes every 8 × 8 block of at
// least one component in its first scan (a sequential scan, or the DC scan that must
// open a progression), and no block costs less than one bit there, as no Huffman code
// is shorter. So the file must hold one bit per block of its least-sampled component;
// a header declaring more pixels than that is refused before the output is reserved.
// Arithmetic coding can spend far less than a bit per block and gets no such bound;
// like every file it still stops at the first row it would have to make up.
bool holdsEnoughData(const jpeg_decompress_struct& cinfo, std::size_t fileBytes)
{
    if (cinfo.arith_code) return true;
    std::uint64_t fewestBlocks = UINT64_MAX;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        fewestBlocks = std::min<std::uint64_t>(
            fewestBlocks, std::uint64_t{component.width_in_blocks} * component.height_in_blocks);
    }
    return fewestBlocks <= std::uint64_t{fileBytes} * 8;
}

// The first EXIF segment's; other APP1 segments (XMP) are passed over.
int orientationOf(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        const int orientation = exifOrientation(std::span<const std::uint8_t>(marker->data, marker->data_length));
        if (orientation != 0) return orientation;
    }
    return 1;
}

bool readHeader(JPEGReader& reader, Bytes data)
{
    jpeg_decompress_struct& cinfo = reader.cinfo;
    cinfo.err = silentJPEGErrors(reader.errors);
    reader.errors.base.emit_message = noteWarning;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    reader.created = true;
    readJPEGFromMemory(&cinfo, reader.source, data);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, kICCMarker, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    reader.orientation = orientationOf(cinfo);
    return !reader.errors.inventedPixels && decodedSizeIsAcceptable(cinfo.image_width, cinfo.image_height) &&
           holdsEnoughData(cinfo, data.size());
}

bool isCMYK(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

struct FreeDeleter {
    void operator()(JOCTET* bytes) const { std::free(bytes); }
};

// The profile that the APP2 segments hold, joined in their sequence order by libjpeg
// into memory the caller frees.
bool readProfile(JPEGReader& reader, JOCTET** joined, unsigned int* length)
{
    if (setjmp(reader.errors.jump)) return false;
    return jpeg_read_icc_profile(&reader.cinfo, joined, length);
}

// Samples come out as A, R, G, B (grey repeated) or as inverted C, M, Y, K.
ColourConversionRef colourConversionOf(JPEGReader& reader)
{
    const jpeg_decompress_struct& cinfo = reader.cinfo;
    JOCTET* joined = nullptr;
    unsigned int length = 0;
    const bool found = readProfile(reader, &joined, &length);
    const std::unique_ptr<JOCTET, FreeDeleter> profile(joined);
    if (!found) return nullptr;
    const ColourModel model = isCMYK(cinfo)                          ? ColourModel::InvertedCMYK
                              : cinfo.jpeg_color_space == JCS_GRAYSCALE ? ColourModel::Grey
                                                                        : ColourModel::RGB;
    return colourConversionForICC(Bytes(profile.get(), length), model, PixelOrder::ARGB);
}

// C, M, Y, K -> opaque A, R, G, B. Adobe files store 255 - ink, and so, in practice,
// do the CMYK files without Adobe's marker (every common decoder reads them so): the
// samples are taken as inverted whether the marker is there or not.
void cmykToARGB(const JSAMPLE* cmyk, std::uint8_t* argb, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, cmyk += 4, argb += 4) {
        argb[0] = 255;
        for (int c = 0; c < 3; ++c) argb[c + 1] = premultiplyComponent(cmyk[c], cmyk[3]);
    }
}

// `cmykRow` holds 4 × width samples for CMYK files and is unused otherwise.
bool readRows(JPEGReader& reader, ARGBRows& rows, JSAMPLE* cmykRow, const ColourConversion* colour)
{
    jpeg_decompress_struct& cinfo = reader.cinfo;
    if (setjmp(reader.errors.jump)) return false;
    const bool cmyk = isCMYK(cinfo);
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
    cinfo.mem->max_memory_to_use = decoderMemoryLeftBy(rows.width() * rows.height() * 4);
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != rows.width() || cinfo.output_height != rows.height()) return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = rows.appendRow();
        JSAMPROW target = cmyk ? cmykRow : row;
        // Stop at the first made-up row: a short file declaring a huge picture then
        // costs only the rows it really held.
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1 || reader.errors.inventedPixels) return false;
        if (colour)
            colour->convert(cmyk ? cmykRow : row, row, rows.width());
        else if (cmyk)
            cmykToARGB(cmykRow, row, rows.width());
    }
    jpeg_finish_decompress(&cinfo);
    return !reader.errors.inventedPixels;
}

}  // namespace

bool isJPEG(Bytes data)
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool readJPEGProperties(Bytes data, CGImageSourceProperties* properties)
{
    JPEGReader reader;
    if (!readHeader(reader, data)) return false;
    const jpeg_decompress_struct& cinfo = reader.cinfo;
    properties->pixelWidth = cinfo.image_width;
    properties->pixelHeight = cinfo.image_height;
    double scale = 0;  // density unit 0 gives only an aspect ratio
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 1) scale = 1;
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 2) scale = 2.54;
    properties->dpiWidth = dotsPerInchOrDefault(cinfo.X_density * scale);
    properties->dpiHeight = dotsPerInchOrDefault(cinfo.Y_density * scale);
    applyOrientation(properties, reader.orientation);
    return true;
}

ImageHandle decodeJPEG(Bytes data)
{
    JPEGReader reader;
    if (!readHeader(reader, data)) return nullptr;
    const ColourConversionRef colour = colourConversionOf(reader);
    ARGBRows rows(reader.cinfo.image_width, reader.cinfo.image_height);
    std::vector<JSAMPLE> cmykRow(isCMYK(reader.cinfo) ? rows.width() * 4 : 0);
    if (!readRows(reader, rows, cmykRow.data(), colour.get())) return nullptr;
    return rows.finish(reader.orientation);
}

}  // namespace imageio
