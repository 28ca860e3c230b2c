/*
 * Error callbacks that leave libjpeg silently by longjmp, and a source over one block of memory
 * that is handed over whole and not refilled.
 */
#include "platform/imageio/JPEGSupport_p.h"

#include <jerror.h>

namespace imageio {
namespace {

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    // The cast holds because base is the first member of JPEGErrors, so libjpeg's pointer to it
    // also points to the whole struct.
    std::longjmp(reinterpret_cast<JPEGErrors*>(cinfo->err)->jump, 1);
}
void printNothing(j_common_ptr) {}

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
    // Checked before the subtraction, which would wrap the unsigned count: with 4 bytes left,
    // skipping 4 leaves 0, skipping 5 is an error.
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}
void termSource(j_decompress_ptr) {}

}  // namespace

jpeg_error_mgr* silentJPEGErrors(JPEGErrors& errors)
{
    jpeg_error_mgr* base = jpeg_std_error(&errors.base);
    // Set after jpeg_std_error, which fills in every handler with its default.
    base->error_exit = jumpOut;
    base->output_message = printNothing;
    return base;
}

void readJPEGFromMemory(j_decompress_ptr cinfo, jpeg_source_mgr& source, std::span<const std::uint8_t> data)
{
    source.init_source = initSource;
    source.fill_input_buffer = failAtEnd;
    source.skip_input_data = skipInput;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = termSource;
    source.next_input_byte = data.data();
    source.bytes_in_buffer = data.size();
    cinfo->src = &source;
}

}  // namespace imageio
