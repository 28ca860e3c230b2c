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

std::string_view colourModelName(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "grey+alpha";
    case PNG_COLOR_TYPE_PALETTE: return "palette";
    case PNG_COLOR_TYPE_RGB: return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA: return "RGBA";
    default: return "unknown";
    }
}

// The profile is described once libpng is left: lcms2 allocates, and nothing that
// owns memory may live where a longjmp can pass. Both point into libpng's info.
bool readInfo(PNGReadStruct& read, PNGMemorySource& source, StoredHeader* header, Bytes& profileOf,
              const char*& profileName)
{
    if (setjmp(png_jmpbuf(read.png))) return false;
    readPNGFromMemory(read.png, source);
    png_set_chunk_malloc_max(read.png, kMaxChunkBytes);
    png_set_user_limits(read.png, kLargestStoredSide, kLargestStoredSide);
    png_read_info(read.png, read.info);
    header->width = png_get_image_width(read.png, read.info);
    header->height = png_get_image_height(read.png, read.info);
    const int colourType = png_get_color_type(read.png, read.info);
    header->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
    png_uint_32 resX = 0, resY = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (png_get_pHYs(read.png, read.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        header->dpiWidth = resX * 0.0254;
        header->dpiHeight = resY * 0.0254;
    }
    CGImageHeaderFields& fields = header->fields;
    fields.bitsPerSample = png_get_bit_depth(read.png, read.info);
    fields.samplesPerPixel = png_get_channels(read.png, read.info);
    fields.colourModel = colourModelName(colourType);
    fields.compression = "deflate";
    fields.interlace = png_get_interlace_type(read.png, read.info) == PNG_INTERLACE_ADAM7 ? "Adam7" : "none";
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    if (png_get_iCCP(read.png, read.info, &name, &compression, &profile, &profileBytes)) {
        fields.hasColourProfile = true;
        profileOf = Bytes(profile, profileBytes);
        profileName = name;
    }
    return true;
}

}  // namespace

bool readStoredPNGHeader(Bytes data, StoredHeader* header)
{
    PNGReadStruct read;
    if (!read.png || !read.info) return false;
    PNGMemorySource source{data};
    Bytes profile;
    const char* profileName = nullptr;
    if (!readInfo(read, source, header, profile, profileName)) return false;
    if (header->fields.hasColourProfile) {
        header->fields.profileDescription = colourProfileDescription(profile);
        if (header->fields.profileDescription.empty() && profileName) header->fields.profileDescription = profileName;
    }
    return true;
}

}  // namespace imageio
