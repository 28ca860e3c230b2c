// The stored header of a JPEG file: libjpeg reads the markers up to the first frame
// header, and no scan. JPEG has no alpha.
//
// Errors leave libjpeg by longjmp, so the function that arms the jump buffer holds no
// object with a destructor.

#include "platform/imageio/ImageHeader_p.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace imageio {
namespace {

struct JumpingErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JumpingErrorManager*>(cinfo->err)->jump, 1);
}
void printNothing(j_common_ptr) {}

// A memory source that fails at the end of the data, where jpeg_mem_src would invent
// an end marker.
void initSource(j_decompress_ptr) {}
boolean failAtEnd(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}
void skipInput(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}
void termSource(j_decompress_ptr) {}

struct HeaderReader {
    HeaderReader() = default;
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;
    ~HeaderReader()
    {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    jpeg_decompress_struct cinfo{};
    JumpingErrorManager errors{};
    jpeg_source_mgr source{};
    bool created = false;
};

bool readFrameHeader(HeaderReader& reader, Bytes data, StoredHeader* header)
{
    jpeg_decompress_struct& cinfo = reader.cinfo;
    cinfo.err = jpeg_std_error(&reader.errors.base);
    reader.errors.base.error_exit = jumpOut;
    reader.errors.base.output_message = printNothing;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    reader.created = true;
    reader.source.init_source = initSource;
    reader.source.fill_input_buffer = failAtEnd;
    reader.source.skip_input_data = skipInput;
    reader.source.resync_to_restart = jpeg_resync_to_restart;
    reader.source.term_source = termSource;
    reader.source.next_input_byte = data.data();
    reader.source.bytes_in_buffer = data.size();
    cinfo.src = &reader.source;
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
