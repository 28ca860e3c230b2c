#pragma once
// Encoding raster images into files. Both encoders are deterministic: the same
// pictures always give the same bytes (no time stamps).

#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <span>
#include <vector>

// A PNG file of 8-bit RGBA, straight alpha converted from premultiplied with exact
// rounding, declared sRGB (perceptual intent). Empty on failure (no image, or a
// size past PNG's 31-bit limits or past memory).
std::vector<std::uint8_t> CGImageEncodePNG(CGImageRef image);

// A TIFF file with one page per image, 8-bit RGBA with associated (premultiplied)
// alpha, readable back by CGImageSource. Empty on failure (no page, or a null page).
std::vector<std::uint8_t> CGImageEncodeTIFF(std::span<const CGImageRef> pages);
