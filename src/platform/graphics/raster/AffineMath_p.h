#pragma once
// Transform arithmetic that the public geometry header leaves out.

#include "platform/graphics/CGGeometry.h"

#include <cmath>
#include <optional>

inline bool isFinite(const CGAffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// None when the transform is not finite or squashes the plane flat.
inline std::optional<CGAffineTransform> invert(const CGAffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    if (!isFinite(t) || !std::isfinite(det) || !(std::abs(det) > 1e-300)) return std::nullopt;
    CGAffineTransform inverse{t.d / det, -t.b / det, -t.c / det, t.a / det,
                              (t.c * t.ty - t.d * t.tx) / det, (t.b * t.tx - t.a * t.ty) / det};
    if (!isFinite(inverse)) return std::nullopt;
    return inverse;
}

// Rounds coefficients lying within rounding noise of a whole number to it. A quarter
// turn built from cos(π/2) ≈ 6e-17 then maps pixel centres onto pixel centres exactly
// instead of blurring every pixel with a neighbour.
inline CGAffineTransform snapNearWholeNumbers(CGAffineTransform t)
{
    for (double* v : {&t.a, &t.b, &t.c, &t.d, &t.tx, &t.ty}) {
        const double whole = std::round(*v);
        if (std::abs(*v - whole) <= 1e-9 + 1e-12 * std::abs(*v)) *v = whole;
    }
    return t;
}
