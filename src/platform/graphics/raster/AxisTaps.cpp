#include "platform/graphics/raster/Resample_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
using Tap = std::pair<std::int64_t, double>;

// Reductions mirror the picture about its edge pixels (…, 2, 1, 0, 1, 2, …): a pattern
// that alternates keeps alternating into the border, so edge pixels stay as free of
// moiré as inner ones. Enlargements drop what lies outside and renormalise, which
// holds the edge pixel's own colour up to the edge.
std::vector<Tap> tapsAt(double u, double halfWidth, bool mirror, std::int64_t n)
{
    std::vector<Tap> taps;
    // Clamped before converting: a reduction to far below a pixel has a half-width no
    // integer holds.
    const auto lo = static_cast<std::int64_t>(std::max(std::floor(u - halfWidth - 0.5), -double(n - 1)));
    const auto hi = static_cast<std::int64_t>(std::min(std::ceil(u + halfWidth - 0.5), 2 * double(n - 1)));
    for (std::int64_t k = lo; k <= hi; ++k) {
        const double w = 1 - std::abs(double(k) + 0.5 - u) / halfWidth;
        if (w <= 0) continue;
        std::int64_t index = k;
        if (mirror && index < 0) index = -index;
        if (mirror && index >= n) index = 2 * (n - 1) - index;
        if (index >= 0 && index < n) taps.emplace_back(index, w);
    }
    if (taps.empty()) taps.emplace_back(static_cast<std::int64_t>(std::clamp(std::floor(u), 0.0, double(n - 1))), 1.0);
    return taps;
}

// Whole-number weights that sum to exactly kWeightOne, so that a flat area stays flat
// and a single tap copies its pixel exactly. Each is the step of the rounded running
// sum, so none is negative however many taps share the total (rounding each alone and
// giving the remainder to the largest drove it below zero past a few thousand taps,
// and the colour sums wrapped around).
void quantise(const std::vector<Tap>& taps, std::int64_t first, std::int32_t* weights)
{
    double total = 0;
    for (const Tap& tap : taps) total += tap.second;
    double running = 0;
    std::int32_t placed = 0;
    for (std::size_t k = 0; k < taps.size(); ++k) {
        running += taps[k].second;
        const std::int32_t upTo = k + 1 == taps.size()
                                      ? AxisTaps::kWeightOne
                                      : static_cast<std::int32_t>(std::lround(running / total * AxisTaps::kWeightOne));
        weights[taps[k].first - first] += upTo - placed;
        placed = upTo;
    }
}
}  // namespace

AxisTaps axisTaps(const AxisMapping& mapping, std::int64_t begin, std::int64_t end)
{
    const std::int64_t n = mapping.sourceLength;
    const double sourcePerDevice = 1 / std::abs(mapping.scale);
    const double halfWidth = std::max(1.0, sourcePerDevice);
    const bool mirror = sourcePerDevice > 1;
    std::vector<std::vector<Tap>> all;
    all.reserve(static_cast<std::size_t>(end - begin));
    AxisTaps result;
    for (std::int64_t i = begin; i < end; ++i) {
        const double u = (double(i) + 0.5 - mapping.offset) / mapping.scale;
        all.push_back(tapsAt(u, halfWidth, mirror, n));
        const auto [lo, hi] = std::minmax_element(all.back().begin(), all.back().end());
        result.count = std::max(result.count, hi->first - lo->first + 1);
    }
    result.count = std::min(result.count, n);
    result.first.resize(all.size());
    result.weights.assign(all.size() * static_cast<std::size_t>(result.count), 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::int64_t first = std::min_element(all[i].begin(), all[i].end())->first;
        first = std::min(first, n - result.count);
        result.first[i] = static_cast<std::int32_t>(first);
        quantise(all[i], first, result.weights.data() + i * static_cast<std::size_t>(result.count));
    }
    return result;
}
