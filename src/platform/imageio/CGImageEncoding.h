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

// How TIFF strips are stored: none keeps the samples as they are (the fastest, for
// pictures carried between layers in memory); deflate (with the horizontal
// predictor) and lzw are lossless and smaller.
enum class CGImageTIFFCompression { none, deflate, lzw };

// A TIFF file with one page per image, 8-bit RGBA with associated (premultiplied)
// alpha, readable back by CGImageSource. Empty on failure (no page, or a null page).
std::vector<std::uint8_t> CGImageEncodeTIFF(std::span<const CGImageRef> pages,
                                            CGImageTIFFCompression compression = CGImageTIFFCompression::none);

// The lossy encoders, as deterministic as the two above, take a quality from 0
// (smallest file) to 100 (closest picture).
inline constexpr int kCGImageEncodingMinQuality = 0;
inline constexpr int kCGImageEncodingMaxQuality = 100;

// The largest side each lossy format can record.
inline constexpr std::size_t kCGImageEncodingMaxJPEGSide = 65500;
inline constexpr std::size_t kCGImageEncodingMaxWebPSide = 16383;

// A baseline JFIF file of 8-bit YCbCr (colour not subsampled from quality 90 up).
// JPEG has no alpha: the colours are un-premultiplied with exact rounding and alpha
// dropped, so a translucent pixel keeps its own colour and a transparent one is black.
// Empty on failure (no image, a side above kCGImageEncodingMaxJPEGSide, or a quality
// outside 0 to 100).
std::vector<std::uint8_t> CGImageEncodeJPEG(CGImageRef image, int quality);

// A lossy WebP file with lossless alpha, straight alpha converted from premultiplied
// with exact rounding. Empty on failure (no image, a side above
// kCGImageEncodingMaxWebPSide, or a quality outside 0 to 100).
std::vector<std::uint8_t> CGImageEncodeWebP(CGImageRef image, int quality);
