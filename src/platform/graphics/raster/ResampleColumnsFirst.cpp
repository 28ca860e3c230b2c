// Reductions in height filter the columns first. The first pass then runs over only
// the destination's rows, a weighted sum of whole source rows, and the pass that
// gathers taps along a row, the dearer one, runs on the destination's rows instead of
// every source row: for 4096 to 1000 that is a quarter of the work of filtering the
// rows first.

#include "platform/graphics/raster/Resample_p.h"
#include "platform/graphics/kernels/ResampleKernels_p.h"

#include <algorithm>

namespace {
// The first pass keeps 8 fraction bits (values up to 255 · 256), so that the second
// rounds only once; its sums stay below 2³¹.
static_assert(AxisTaps::kWeightBits == 14, "the kernels shift by 6 and by 22");

// The taps of zero weight are left out: they read rows for nothing.
void columnPass(const std::uint8_t* source, std::size_t rowBytes, const AxisTaps& yTaps, std::size_t outputRow,
                std::size_t n, std::uint16_t* out)
{
    std::vector<const std::uint8_t*> in;
    std::vector<std::int32_t> weights;
    const std::int32_t* w = yTaps.weights.data() + outputRow * std::size_t(yTaps.count);
    for (std::int64_t t = 0; t < yTaps.count; ++t) {
        if (w[t] == 0) continue;
        in.push_back(source + std::size_t(yTaps.first[outputRow] + t) * rowBytes);
        weights.push_back(w[t]);
    }
    weightedRowsBytesToWords(in.data(), weights.data(), in.size(), n, out);
}
}  // namespace

void resampleColumnsFirst(const std::uint8_t* source, std::int64_t sourceWidth, const AxisTaps& xTaps,
                          const AxisTaps& yTaps, const Strips& out, const StripDone& done)
{
    // Only the source columns that some destination pixel reads.
    const std::int64_t firstColumn = *std::min_element(xTaps.first.begin(), xTaps.first.end());
    const std::int64_t endColumn =
        std::min(sourceWidth, *std::max_element(xTaps.first.begin(), xTaps.first.end()) + xTaps.count);
    const auto columns = std::size_t(endColumn - firstColumn);
    std::vector<std::uint16_t> filtered(columns * 4);
    const RowTaps rowTaps(xTaps.first.data(), xTaps.weights.data(), std::size_t(xTaps.count), xTaps.first.size());
    const auto rowBytes = std::size_t(sourceWidth) * 4;
    const auto total = std::int64_t(yTaps.first.size());
    for (std::int64_t j = 0; j < total; ++j) {
        columnPass(source + std::size_t(firstColumn) * 4, rowBytes, yTaps, std::size_t(j), filtered.size(), filtered.data());
        rowTapsWordsToBytes(filtered.data(), std::int32_t(firstColumn), columns, rowTaps, out.row(j));
        const std::int64_t inStrip = j % out.rows;
        if (inStrip == out.rows - 1 || j == total - 1) done(j - inStrip, inStrip + 1);
    }
}
