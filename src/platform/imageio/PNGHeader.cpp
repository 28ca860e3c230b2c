// The stored header of a PNG file: libpng reads the chunks up to the first image
// data, and no further.
//
// Errors leave libpng by longjmp, so the function that arms png_jmpbuf holds no
// object with a destructor.

#include "platform/imageio/ImageHeader_p.h"
#include "platform/imageio/PNGSupport_p.h"

#include <csetjmp>

namespace imageio {
namespace {

// The decoder's bound on one ancillary chunk: a header read costs no more than its.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
// libpng refuses sides above a million by default; the sides are read as stored so
// that a picture too large for the library is reported as such, not as damaged.
constexpr png_uint_32 kLargestStoredSide = PNG_UINT_31_MAX;

bool readInfo(PNGReadStruct& read, PNGMemorySource& source, StoredHeader* header)
{
    if (setjmp(png_jmpbuf(read.png))) return false;
    readPNGFromMemory(read.png, source);
    png_set_chunk_malloc_max(read.png, kMaxChunkBytes);
    png_set_user_limits(read.png, kLargestStoredSide, kLargestStoredSide);
    png_read_info(read.png, read.info);
    header->width = png_get_image_width(read.png, read.info);
    header->height = png_get_image_height(read.png, read.info);
    header->hasAlpha = (png_get_color_type(read.png, read.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
    return true;
}

}  // namespace

bool readStoredPNGHeader(Bytes data, StoredHeader* header)
{
    PNGReadStruct read;
    if (!read.png || !read.info) return false;
    PNGMemorySource source{data};
    return readInfo(read, source, header);
}

}  // namespace imageio
