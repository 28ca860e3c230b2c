// JPEG encoding through libjpeg-turbo, which reads A, R, G, B rows itself
// (JCS_EXT_ARGB ignores the first byte), so each row is only un-premultiplied into a
// scratch row. Huffman tables are optimised: smaller files, still the same bytes for
// the same pixels.
//
// Errors leave libjpeg by longjmp, so the function that arms the jump buffer holds no
// object with a destructor; everything that owns memory lives in the caller.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/JPEGSupport_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <csetjmp>
#include <cstdlib>
#include <new>

namespace {

// From this quality up the colour keeps every sample: icons have hard colour edges
// that halved chroma would blur.
constexpr int kFullChromaQuality = 90;

struct JPEGWriter {
    JPEGWriter() = default;
    JPEGWriter(const JPEGWriter&) = delete;
    JPEGWriter& operator=(const JPEGWriter&) = delete;
    ~JPEGWriter()
    {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(buffer);  // jpeg_mem_dest's buffer is the caller's to free
    }

    jpeg_compress_struct cinfo{};
    imageio::JPEGErrors errors{};
    bool created = false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool writeJPEG(JPEGWriter& writer, const std::uint8_t* argb, std::size_t width, std::size_t height, int quality,
               std::uint8_t* scratchRow)
{
    jpeg_compress_struct& cinfo = writer.cinfo;
    cinfo.err = imageio::silentJPEGErrors(writer.errors);
    if (setjmp(writer.errors.jump)) return false;
    jpeg_create_compress(&cinfo);
    writer.created = true;
    jpeg_mem_dest(&cinfo, &writer.buffer, &writer.size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_ARGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    if (quality >= kFullChromaQuality) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        imageio::unpremultiplyARGB(argb + std::size_t{cinfo.next_scanline} * width * 4, scratchRow, width);
        JSAMPROW row = scratchRow;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<std::uint8_t> CGImageEncodeJPEG(CGImageRef image, int quality)
{
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    if (!argb || width == 0 || height == 0 || width > kCGImageEncodingMaxJPEGSide ||
        height > kCGImageEncodingMaxJPEGSide || quality < kCGImageEncodingMinQuality ||
        quality > kCGImageEncodingMaxQuality)
        return {};
    try {
        JPEGWriter writer;
        std::vector<std::uint8_t> scratchRow(width * 4);
        if (!writeJPEG(writer, argb, width, height, quality, scratchRow.data())) return {};
        return std::vector<std::uint8_t>(writer.buffer, writer.buffer + writer.size);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
