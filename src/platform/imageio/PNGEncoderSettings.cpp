#include "platform/imageio/PNGEncoderSettings_p.h"

#include <zlib.h>

namespace imageio {

// Weighed on the Trash job's four icons (two 256 × 256 with shading and grain, and
// their 128 × 128 reductions): level 3 with every filter took 13.6 ms for 100 KB,
// level 4 with Paeth alone 9.5 ms for 99.8 KB, level 1 with the RLE strategy and Sub
// 9 ms for 161 KB; Pillow's default (level 6, every filter) wrote 93.5 KB.
PNGEncoderSettings defaultPNGEncoderSettings()
{
    return {4, Z_DEFAULT_STRATEGY, PNG_FILTER_PAETH};
}

void applyPNGEncoderSettings(png_structp png, const PNGEncoderSettings& settings)
{
    png_set_compression_level(png, settings.level);
    png_set_compression_strategy(png, settings.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
}

}  // namespace imageio
