#include "platform/graphics/Resample_p.h"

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
    const std::int64_t lo = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(u - halfWidth - 0.5)), -(n - 1));
    const std::int64_t hi = std::min<std::int64_t>(static_cast<std::int64_t>(std::ceil(u + halfWidth - 0.5)), 2 * (n - 1));
    for (std::int64_t k = lo; k <= hi; ++k) {
        const double w = 1 - std::abs(double(k) + 0.5 - u) / halfWidth;
        if (w <= 0) continue;
        std::int64_t index = k;
        if (mirror && index < 0) index = -index;
        if (mirror && index >= n) index = 2 * (n - 1) - index;
        if (index >= 0 && index < n) taps.emplace_back(index, w);
    }
    if (taps.empty()) taps.emplace_back(std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(u)), 0, n - 1), 1.0);
    return taps;
}

// Whole-number weights that sum to exactly kWeightOne, so that a flat area stays flat
// and a single tap copies its pixel exactly.
void quantise(const std::vector<Tap>& taps, std::int64_t first, std::int32_t* weights)
{
    double total = 0;
    for (const Tap& tap : taps) total += tap.second;
    std::int32_t sum = 0;
    std::int64_t largest = taps.front().first;
    double largestWeight = -1;
    for (const Tap& tap : taps) {
        const auto w = static_cast<std::int32_t>(std::lround(tap.second / total * AxisTaps::kWeightOne));
        weights[tap.first - first] += w;
        sum += w;
        if (tap.second > largestWeight) largestWeight = tap.second, largest = tap.first;
    }
    weights[largest - first] += AxisTaps::kWeightOne - sum;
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
