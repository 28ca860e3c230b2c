// The stored header of a TIFF file's first page: libtiff reads its directory, and no
// strip or tile.

#include "platform/imageio/ImageHeader_p.h"
#include "platform/imageio/TIFFMemoryStream_p.h"

namespace imageio {

bool readStoredTIFFHeader(Bytes data, StoredHeader* header)
{
    TIFFMemoryInput input{data};
    const TIFFHandle tiff = openTIFFForReading(input);
    std::uint32_t width = 0, height = 0;
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return false;
    header->width = width;
    header->height = height;
    // The decoders' reading: the first extra sample is alpha when it says so.
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    header->hasAlpha = TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 &&
                       (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA);
    return true;
}

}  // namespace imageio
