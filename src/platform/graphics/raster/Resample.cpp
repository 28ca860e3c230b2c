#include "platform/graphics/raster/Resample_p.h"
#include "platform/graphics/kernels/ResampleKernels_p.h"

#include <cmath>
#include <cstring>

namespace {
using Row16 = std::vector<std::uint16_t>;

// The horizontal pass keeps 8 fraction bits (values up to 255 · 256), so that the
// vertical pass rounds only once; its sums stay below 2³¹. Both are the kernels of
// kernels/ResampleKernels: taps gathered along a row, and a weighted sum of whole rows.
static_assert(AxisTaps::kWeightBits == 14, "the kernels shift by 6 and by 22");

// Source rows filtered horizontally, kept in a ring: the rows a destination row needs
// are consecutive and move steadily in one direction, so each is filtered once.
class FilteredRows {
public:
    FilteredRows(const std::uint8_t* source, std::int64_t sourceWidth, const AxisTaps& xTaps, std::int64_t slots)
        : source_(source), sourceWidth_(sourceWidth),
          xTaps_(xTaps.first.data(), xTaps.weights.data(), std::size_t(xTaps.count), xTaps.first.size()),
          rows_(std::size_t(slots)), held_(std::size_t(slots), -1)
    {
        for (Row16& row : rows_) row.resize(xTaps.first.size() * 4);
    }
    const std::uint16_t* row(std::int64_t sourceRow)
    {
        const auto slot = std::size_t(sourceRow % std::int64_t(rows_.size()));
        if (held_[slot] != sourceRow) {
            rowTapsBytesToWords(source_ + sourceRow * sourceWidth_ * 4, std::size_t(sourceWidth_), xTaps_, rows_[slot].data());
            held_[slot] = sourceRow;
        }
        return rows_[slot].data();
    }

private:
    const std::uint8_t* source_;
    std::int64_t sourceWidth_;
    const RowTaps xTaps_;
    std::vector<Row16> rows_;
    std::vector<std::int64_t> held_;
};

// The taps of zero weight are left out: their rows need not be filtered at all.
void verticalPass(FilteredRows& rows, const AxisTaps& yTaps, std::size_t outputRow, std::size_t n, std::uint8_t* out)
{
    std::vector<const std::uint16_t*> in;
    std::vector<std::int32_t> weights;
    const std::int32_t* w = yTaps.weights.data() + outputRow * std::size_t(yTaps.count);
    for (std::int64_t t = 0; t < yTaps.count; ++t) {
        if (w[t] == 0) continue;
        in.push_back(rows.row(yTaps.first[outputRow] + t));
        weights.push_back(w[t]);
    }
    weightedRowsWordsToBytes(in.data(), weights.data(), in.size(), n, out);
}

bool isWholePixelCopy(const AxisMapping& m)
{
    return m.scale == 1 && m.offset == std::floor(m.offset);
}

void copyWholePixels(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y, const IntRect& region,
                     std::uint8_t* out)
{
    const auto rowBytes = std::size_t(region.width()) * 4;
    for (std::int64_t j = region.y0; j < region.y1; ++j) {
        const auto sourceRow = j - static_cast<std::int64_t>(y.offset);
        const auto sourceColumn = region.x0 - static_cast<std::int64_t>(x.offset);
        std::memcpy(out + std::size_t(j - region.y0) * rowBytes,
                    source + (sourceRow * x.sourceLength + sourceColumn) * 4, rowBytes);
    }
}
}  // namespace

void resampleAxisAligned(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y,
                         const IntRect& region, std::uint8_t* out)
{
    if (region.empty()) return;
    if (isWholePixelCopy(x) && isWholePixelCopy(y)) return copyWholePixels(source, x, y, region, out);
    const Strips whole{out, std::size_t(region.width()) * 4, region.height()};
    resampleAxisAlignedInStrips(source, x, y, region, whole, [](std::int64_t, std::int64_t) {});
}

void resampleAxisAlignedInStrips(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y,
                                 const IntRect& region, const Strips& out, const StripDone& done)
{
    if (region.empty()) return;
    if (reduceByTwo(source, x, y, region, out, done)) return;
    const AxisTaps xTaps = axisTaps(x, region.x0, region.x1);
    const AxisTaps yTaps = axisTaps(y, region.y0, region.y1);
    if (std::abs(y.scale) < 1) return resampleColumnsFirst(source, x.sourceLength, xTaps, yTaps, out, done);
    FilteredRows rows(source, x.sourceLength, xTaps, yTaps.count);
    const auto rowBytes = std::size_t(region.width()) * 4;
    const auto total = std::int64_t(yTaps.first.size());
    for (std::int64_t j = 0; j < total; ++j) {
        verticalPass(rows, yTaps, std::size_t(j), rowBytes, out.row(j));
        const std::int64_t inStrip = j % out.rows;
        if (inStrip == out.rows - 1 || j == total - 1) done(j - inStrip, inStrip + 1);
    }
}
