// The stored header of a PNG file: libpng reads the chunks up to the first image
// data, and no further.
//
// Errors leave libpng by longjmp, so the function that arms png_jmpbuf holds no
// object with a destructor.

#include "platform/imageio/ImageHeader_p.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace imageio {
namespace {

// The decoder's bound on one ancillary chunk: a header read costs no more than its.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
// libpng refuses sides above a million by default; the sides are read as stored so
// that a picture too large for the library is reported as such, not as damaged.
constexpr png_uint_32 kLargestStoredSide = PNG_UINT_31_MAX;

struct MemoryReader {
    Bytes data;
    std::size_t offset = 0;
};

void silentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silentWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->data.size() - reader->offset) png_error(png, "truncated");
    std::memcpy(out, reader->data.data() + reader->offset, count);
    reader->offset += count;
}

struct ReadStruct {
    ReadStruct()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
        if (png) info = png_create_info_struct(png);
    }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool readInfo(ReadStruct& read, MemoryReader& reader, StoredHeader* header)
{
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_set_read_fn(read.png, &reader, readFromMemory);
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
    ReadStruct read;
    if (!read.png || !read.info) return false;
    MemoryReader reader{data};
    return readInfo(read, reader, header);
}

}  // namespace imageio
