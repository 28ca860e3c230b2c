#pragma once
// The compression choices of the PNG encoder, in one place so that a benchmark can
// weigh them against each other.

#include "platform/graphics/CGImage.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace imageio {

struct PNGEncoderSettings {
    int level;     // zlib level
    int strategy;  // zlib strategy
    int filters;   // PNG_FILTER_* mask; libpng picks per row among several
};

// What CGImageEncodePNG uses.
PNGEncoderSettings defaultPNGEncoderSettings();
void applyPNGEncoderSettings(png_structp png, const PNGEncoderSettings& settings);
// CGImageEncodePNG with other settings.
std::vector<std::uint8_t> encodePNGWithSettings(CGImageRef image, const PNGEncoderSettings& settings);

}  // namespace imageio
