// The stored header of a JPEG file: libjpeg reads the markers up to the first frame
// header, and no scan. JPEG has no alpha.
//
// Errors leave libjpeg by longjmp, so the function that arms the jump buffer holds no
// object with a destructor.

#include "platform/imageio/ImageHeader_p.h"
#include "platform/imageio/JPEGSupport_p.h"

namespace imageio {
namespace {

struct HeaderReader {
    HeaderReader() = default;
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    ~HeaderReader()
    {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    jpeg_decompress_struct cinfo{};
    JPEGErrors errors{};
    jpeg_source_mgr source{};
    bool created = false;
};

bool readFrameHeader(HeaderReader& reader, Bytes data, StoredHeader* header)
{
    jpeg_decompress_struct& cinfo = reader.cinfo;
    cinfo.err = silentJPEGErrors(reader.errors);
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    reader.created = true;
    readJPEGFromMemory(&cinfo, reader.source, data);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    header->width = cinfo.image_width;
    header->height = cinfo.image_height;
    header->hasAlpha = false;
    return true;
}

}  // namespace

bool readStoredJPEGHeader(Bytes data, StoredHeader* header)
{
    HeaderReader reader;
    return readFrameHeader(reader, data, header);
}

}  // namespace imageio
