#include "platform/imageio/PNGEncoderSettings_p.h"

namespace imageio {

// Weighed with bench/imageio/png_tradeoff on the Trash job's 256 × 256 icons with
// alpha, their 128 × 128 reductions and photo-like pictures. On a 256 × 256 icon,
// level 4 with Up alone wrote 36.2 KB in 1.5 ms; choosing per row among Sub, Up and
// Paeth by least sum saved 1 % for 0.4 ms more, and level 6 saved 4 % for twice the
// time. On photo-like pictures Up alone was both the fastest and the smallest filter
// at every level up to 9. Up is also the cheapest filter to undo when reading.
PNGEncoderSettings defaultPNGEncoderSettings()
{
    return {4, pngFilterBit(PNGFilter::up)};
}

}  // namespace imageio
