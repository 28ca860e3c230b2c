/*
 * Connects libpng to a span of bytes in memory, turning its errors into silent jumps and tying its
 * two structs to one object's lifetime.
 */
#include "platform/imageio/PNGSupport_p.h"

#include <csetjmp>
#include <cstring>

namespace imageio {
namespace {

void silentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silentWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto* source = static_cast<PNGMemorySource*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids an overflowing addition; offset advances only after
    // this check, so the subtraction cannot wrap.
    if (count > source->data.size() - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data.data() + source->offset, count);
    source->offset += count;
}

}  // namespace

PNGReadStruct::PNGReadStruct()
{
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    if (png) info = png_create_info_struct(png);
}

PNGReadStruct::~PNGReadStruct()
{
    png_destroy_read_struct(&png, &info, nullptr);
}

void readPNGFromMemory(png_structp png, PNGMemorySource& source)
{
    png_set_read_fn(png, &source, readFromMemory);
}

}  // namespace imageio
