#pragma once
// Separable resampling of a picture onto the device grid for mappings without
// rotation or shear (scales of either sign, so flips too).
//
// The filter is a triangle whose half-width is one source pixel when enlarging
// (bilinear interpolation) and one device pixel, measured in source pixels, when
// reducing. A plain box average at a non-whole ratio lets a fine pattern through as
// moiré; the wider triangle weighs each source pixel by how much of its area falls
// near the destination pixel and does not. A mapping of whole pixels at the same size
// gets a single weight of one per pixel: an exact copy.

#include "platform/graphics/raster/IntRect_p.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One axis: device coordinate = scale · source coordinate + offset.
struct AxisMapping {
    double scale = 1;  // not 0, finite
    double offset = 0;
    std::int64_t sourceLength = 0;  // > 0
};

// The weights of one axis: output i reads `count` consecutive source pixels from
// first[i] with weights[i·count …], each in units of 1/kWeightOne, summing to it.
struct AxisTaps {
    static constexpr std::int32_t kWeightBits = 14;
    static constexpr std::int32_t kWeightOne = 1 << kWeightBits;
    std::int64_t count = 0;
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> weights;
};

// The weights for the device pixels [begin, end) of one axis.
AxisTaps axisTaps(const AxisMapping& mapping, std::int64_t begin, std::int64_t end);

// Writes the colour of every pixel of `region` (device space) into `out`, region.width()
// × 4 bytes per row, from a picture of x.sourceLength × y.sourceLength pixels in the
// library's format. Pixels only partly covered by the picture get its colour at full
// strength: the caller scales them by their coverage.
void resampleAxisAligned(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y,
                         const IntRect& region, std::uint8_t* out);

// Where the strips go: row j of the output (counted from its first) at row(j), so
// that a buffer of `rows` rows holds one strip. With as many rows as the output, and
// a bitmap's row stride, the rows land straight in the bitmap.
struct Strips {
    std::uint8_t* data = nullptr;
    std::size_t stride = 0;  // bytes from one row to the next
    std::int64_t rows = 1;   // > 0
    std::uint8_t* row(std::int64_t j) const { return data + std::size_t(j % rows) * stride; }
};

// Called after each strip: its first row (counted from region.y0) and its row count.
using StripDone = std::function<void(std::int64_t, std::int64_t)>;
// The same a strip of out.rows rows at a time, so that a caller can use each strip
// while it is in the cache and hold no more.
void resampleAxisAlignedInStrips(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y,
                                 const IntRect& region, const Strips& out, const StripDone& done);

// resampleAxisAligned for an exact 2:1 reduction on both axes at a whole-pixel offset,
// with the same results; false (nothing written) for any other mapping.
bool reduceByTwo(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y, const IntRect& region,
                 const Strips& out, const StripDone& done);

// The same reduction of a whole picture of width × height pixels (both even, 4 at
// least) into the front of its own buffer, rows of width / 2 pixels: output row j
// overwrites only source rows before 2j − 1, which no later row reads, and row 0 the
// half of source row 0 its own tiles have read. False, nothing written, for any other
// size. The bytes are those of reduceByTwo into a buffer of their own.
bool reduceByTwoInPlace(std::uint8_t* pixels, std::int64_t width, std::int64_t height);

// The strips of a resampling whose taps are made, filtering the columns first (for
// reductions in height); the results differ from rows-first only in rounding.
void resampleColumnsFirst(const std::uint8_t* source, std::int64_t sourceWidth, const AxisTaps& xTaps,
                          const AxisTaps& yTaps, const Strips& out, const StripDone& done);
