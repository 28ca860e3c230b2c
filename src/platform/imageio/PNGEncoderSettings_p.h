#pragma once
// The compression choices of the PNG encoder, in one place so that a benchmark can
// weigh them against each other.

#include "platform/graphics/CGImage.h"
#include "platform/imageio/PNGRowFilter_p.h"

#include <cstdint>
#include <vector>

namespace imageio {

struct PNGEncoderSettings {
    int level;             // libdeflate level, 0 (stored) to 12
    PNGFilterSet filters;  // one filter, or several to choose among row by row
};

// What CGImageEncodePNG uses.
PNGEncoderSettings defaultPNGEncoderSettings();
// CGImageEncodePNG with other settings. Empty on failure, as CGImageEncodePNG.
std::vector<std::uint8_t> encodePNGWithSettings(CGImageRef image, const PNGEncoderSettings& settings);

}  // namespace imageio
