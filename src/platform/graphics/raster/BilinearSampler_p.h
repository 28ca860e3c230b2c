#pragma once
// Bilinear sampling of a picture through an affine map, in any byte order (the four
// channels are treated alike).

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/raster/IntRect_p.h"

#include <cstdint>

// Writes `rows` rows of `width` pixels: pixel (x, y) of the strip, whose first row is
// row `firstRow` of the destination, samples the picture (`pictureWidth` ×
// `pictureHeight`, 4 bytes per pixel) at deviceToPicture(x + ½, firstRow + y + ½),
// with pixel centres at half-integers. Outside the picture its edge pixels repeat.
// With `spans` (one per row, columns of the strip), only the pixels inside row y's
// span are written, with
// the same bytes as without.
void sampleBilinear(const std::uint8_t* picture, std::int64_t pictureWidth, std::int64_t pictureHeight,
                    const CGAffineTransform& deviceToPicture, std::int64_t width, std::int64_t firstRow,
                    std::int64_t rows, std::uint8_t* out, const ColumnSpan* spans = nullptr);
