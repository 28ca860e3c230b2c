// Reductions in height filter the columns first. The first pass then runs over only
// the destination's rows, in plain loops over every byte of a row (the compiler
// vectorises them), and the pass that gathers taps along a row, which does not
// vectorise, runs on the destination's rows instead of every source row: for 4096 to
// 1000 that is a quarter of the work of filtering the rows first.

#include "platform/graphics/Resample_p.h"

#include <algorithm>

namespace {
// The first pass keeps 8 fraction bits (values up to 255 · 256), so that the second
// rounds only once; its sums stay below 2³¹.
constexpr int kFirstShift = AxisTaps::kWeightBits - 8;
constexpr int kSecondShift = AxisTaps::kWeightBits + 8;

void columnPass(const std::uint8_t* source, std::size_t rowBytes, const AxisTaps& yTaps, std::size_t outputRow,
                std::vector<std::uint32_t>& sums, std::uint16_t* out)
{
    std::fill(sums.begin(), sums.end(), 0u);
    const std::int32_t* w = yTaps.weights.data() + outputRow * std::size_t(yTaps.count);
    for (std::int64_t t = 0; t < yTaps.count; ++t) {
        if (w[t] == 0) continue;
        const std::uint8_t* in = source + std::size_t(yTaps.first[outputRow] + t) * rowBytes;
        const auto weight = static_cast<std::uint32_t>(w[t]);
        std::uint32_t* s = sums.data();
#pragma GCC ivdep
        for (std::size_t k = 0; k < sums.size(); ++k) s[k] += weight * in[k];
    }
    constexpr std::uint32_t half = 1u << (kFirstShift - 1);
    for (std::size_t k = 0; k < sums.size(); ++k) out[k] = static_cast<std::uint16_t>((sums[k] + half) >> kFirstShift);
}

void rowPass(const std::uint16_t* in, std::int64_t firstColumn, const AxisTaps& xTaps, std::uint8_t* out)
{
    const std::int64_t count = xTaps.count;
    for (std::size_t i = 0; i < xTaps.first.size(); ++i) {
        const std::uint16_t* p = in + (xTaps.first[i] - firstColumn) * 4;
        const std::int32_t* w = xTaps.weights.data() + i * std::size_t(count);
        std::uint32_t acc[4] = {0, 0, 0, 0};
        for (std::int64_t t = 0; t < count; ++t)
            for (int c = 0; c < 4; ++c) acc[c] += static_cast<std::uint32_t>(w[t]) * p[t * 4 + c];
        constexpr std::uint32_t half = 1u << (kSecondShift - 1);
        for (int c = 0; c < 4; ++c) out[i * 4 + std::size_t(c)] = static_cast<std::uint8_t>((acc[c] + half) >> kSecondShift);
    }
}
}  // namespace

void resampleColumnsFirst(const std::uint8_t* source, std::int64_t sourceWidth, const AxisTaps& xTaps,
                          const AxisTaps& yTaps, std::uint8_t* out, std::int64_t stripRows, const StripDone& done)
{
    // Only the source columns that some destination pixel reads.
    const std::int64_t firstColumn = *std::min_element(xTaps.first.begin(), xTaps.first.end());
    const std::int64_t endColumn =
        std::min(sourceWidth, *std::max_element(xTaps.first.begin(), xTaps.first.end()) + xTaps.count);
    std::vector<std::uint32_t> sums(std::size_t(endColumn - firstColumn) * 4);
    std::vector<std::uint16_t> filtered(sums.size());
    const auto rowBytes = std::size_t(sourceWidth) * 4;
    const auto outBytes = xTaps.first.size() * 4;
    const auto total = std::int64_t(yTaps.first.size());
    for (std::int64_t j = 0; j < total; ++j) {
        columnPass(source + std::size_t(firstColumn) * 4, rowBytes, yTaps, std::size_t(j), sums, filtered.data());
        const std::int64_t inStrip = j % stripRows;
        rowPass(filtered.data(), firstColumn, xTaps, out + std::size_t(inStrip) * outBytes);
        if (inStrip == stripRows - 1 || j == total - 1) done(j - inStrip, inStrip + 1);
    }
}
