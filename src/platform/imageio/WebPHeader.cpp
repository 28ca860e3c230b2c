// The stored header of a WebP file: libwebp's feature probe reads the RIFF chunks
// that declare the canvas and its alpha, and no coded data.

#include "platform/imageio/ImageHeader_p.h"

#include <webp/decode.h>

namespace imageio {

bool readStoredWebPHeader(Bytes data, StoredHeader* header)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0)
        return false;
    header->width = static_cast<std::uint64_t>(features.width);
    header->height = static_cast<std::uint64_t>(features.height);
    header->hasAlpha = features.has_alpha != 0;
    return true;
}

}  // namespace imageio
