#include "platform/imageio/PNGEncoderSettings_p.h"

#include <zlib.h>

namespace imageio {

PNGEncoderSettings defaultPNGEncoderSettings()
{
    return {3, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS};
}

void applyPNGEncoderSettings(png_structp png, const PNGEncoderSettings& settings)
{
    png_set_compression_level(png, settings.level);
    png_set_compression_strategy(png, settings.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
}

}  // namespace imageio
