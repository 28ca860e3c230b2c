#pragma once
// Whole-pixel rectangles in device space (x right, y down from the top row),
// half-open: [x0, x1) × [y0, y1).

#include <algorithm>
#include <cmath>
#include <cstdint>

struct IntRect {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t width() const { return x1 - x0; }
    std::int64_t height() const { return y1 - y0; }
};

// Columns [begin, end) of one row.
struct ColumnSpan {
    std::int64_t begin = 0, end = 0;
    bool empty() const { return end <= begin; }
};

inline IntRect intersect(const IntRect& a, const IntRect& b)
{
    IntRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (r.empty()) return {};
    return r;
}

// The pixels that a real box touches, limited to `limit`. Works for huge and
// infinite values; a NaN gives the empty rectangle.
inline IntRect pixelsTouched(double x0, double y0, double x1, double y1, const IntRect& limit)
{
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return {};
    const auto clampTo = [](double v, std::int64_t lo, std::int64_t hi) {
        return std::clamp(v, static_cast<double>(lo), static_cast<double>(hi));
    };
    IntRect r;
    r.x0 = static_cast<std::int64_t>(std::floor(clampTo(x0, limit.x0, limit.x1)));
    r.y0 = static_cast<std::int64_t>(std::floor(clampTo(y0, limit.y0, limit.y1)));
    r.x1 = static_cast<std::int64_t>(std::ceil(clampTo(x1, limit.x0, limit.x1)));
    r.y1 = static_cast<std::int64_t>(std::ceil(clampTo(y1, limit.y0, limit.y1)));
    return intersect(r, limit);
}
