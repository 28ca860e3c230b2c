// The stored header of a JPEG file: libjpeg reads the markers up to the first frame
// header, and no scan. JPEG has no alpha.
//
// Errors leave libjpeg by longjmp, so the function that arms the jump buffer holds no
// object with a destructor.

#include "platform/imageio/ImageHeader_p.h"
#include "platform/imageio/JPEGSupport_p.h"

#include <cstdlib>

namespace imageio {
namespace {

constexpr int kICCMarker = JPEG_APP0 + 2;

struct HeaderReader {
    HeaderReader() = default;
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    ~HeaderReader()
    {
        if (created) jpeg_destroy_decompress(&cinfo);
        std::free(profile);
    }
    jpeg_decompress_struct cinfo{};
    JPEGErrors errors{};
    jpeg_source_mgr source{};
    bool created = false;
    JOCTET* profile = nullptr;  // libjpeg's malloc'ed copy of the ICC profile
    unsigned profileBytes = 0;
};

std::string_view colourModelName(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE: return "grey";
    case JCS_RGB: return "RGB";
    case JCS_YCbCr: return "YCbCr";
    case JCS_CMYK: return "CMYK";
    case JCS_YCCK: return "YCCK";
    default: return "unknown";
    }
}

bool readFrameHeader(HeaderReader& reader, Bytes data, StoredHeader* header)
{
    jpeg_decompress_struct& cinfo = reader.cinfo;
    cinfo.err = silentJPEGErrors(reader.errors);
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    reader.created = true;
    readJPEGFromMemory(&cinfo, reader.source, data);
    jpeg_save_markers(&cinfo, kICCMarker, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    header->width = cinfo.image_width;
    header->height = cinfo.image_height;
    header->hasAlpha = false;
    double scale = 0;  // density unit 0 gives only an aspect ratio
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 1) scale = 1;
    if (cinfo.saw_JFIF_marker && cinfo.density_unit == 2) scale = 2.54;
    header->dpiWidth = cinfo.X_density * scale;
    header->dpiHeight = cinfo.Y_density * scale;
    CGImageHeaderFields& fields = header->fields;
    fields.bitsPerSample = cinfo.data_precision;
    fields.samplesPerPixel = cinfo.num_components;
    fields.colourModel = colourModelName(cinfo.jpeg_color_space);
    fields.compression = cinfo.progressive_mode ? "progressive" : cinfo.arith_code ? "arithmetic" : "baseline";
    fields.interlace = cinfo.progressive_mode ? "progressive" : "none";
    fields.hasColourProfile = jpeg_read_icc_profile(&cinfo, &reader.profile, &reader.profileBytes) != 0;
    return true;
}

}  // namespace

bool readStoredJPEGHeader(Bytes data, StoredHeader* header)
{
    HeaderReader reader;
    if (!readFrameHeader(reader, data, header)) return false;
    if (reader.profile) header->fields.profileDescription = colourProfileDescription(Bytes(reader.profile, reader.profileBytes));
    return true;
}

}  // namespace imageio
