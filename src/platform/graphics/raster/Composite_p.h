#pragma once
// The last step of every drawing: premultiplied source-over (or clearing) into the
// context's pixels through the clip.

#include "platform/graphics/raster/RasterTarget_p.h"
#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <cstdint>

// Composites `pixels` (library format, `stride` bytes per row) over the context's
// pixels in `region`, through the clip. `region` must lie inside drawableBounds.
void compositeOver(RasterTarget& context, const std::uint8_t* pixels, std::int64_t stride, const IntRect& region);

// The same with the pixels weighted by `coverage` and the clip; the region is the
// coverage's area. Each takes the clip into `coverage` first, which is changed so.
void compositeOver(RasterTarget& context, const std::uint8_t* pixels, std::int64_t stride, CoverageMask& coverage);

// Rows of coverage a shape fill makes and uses at a time: a band's mask stays in the
// cache, and no mask the size of the shape is held.
inline constexpr std::int64_t kFillBandRows = 64;

// Paints the fill colour through `coverage` and the clip, a solid run of a row
// without reading the mask; `stores` as for fillRow.
void fillCoverage(RasterTarget& context, CoverageMask& coverage, Stores stores = Stores::Cached);
// Clears pixels to transparent black in proportion to `coverage` and the clip.
void clearCoverage(RasterTarget& context, CoverageMask& coverage);
