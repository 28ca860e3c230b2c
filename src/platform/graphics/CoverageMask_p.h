#pragma once
// Antialiased coverage (0 to 255 per pixel) over a rectangle of device space; every
// pixel outside the rectangle counts as uncovered. Clips and shape fills use it.

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/IntRect_p.h"
#include "platform/graphics/PixmanImage_p.h"

#include <cstdint>
#include <vector>

// A convex polygon in device space (x right, y down from the top row).
using DevicePolygon = std::vector<CGPoint>;

struct CoverageMask {
    IntRect area;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> bits;

    // An a8 view of `bits`; null for an empty area.
    PixmanImage image() const;
    // Multiplies this coverage by `other`'s, pixel by pixel.
    void intersectWith(const CoverageMask& other);
};

// Adds one polygon's exactly antialiased coverage (either winding) to the mask,
// saturating where it overlaps what the mask holds.
void addPolygonCoverage(CoverageMask& mask, const DevicePolygon& polygon);
// The union of the polygons' insides (non-zero), antialiased, over `area`.
CoverageMask rasterizePolygons(const std::vector<DevicePolygon>& polygons, const IntRect& area);
// The pixels any of the polygons touches, within `limit`.
IntRect polygonsBounds(const std::vector<DevicePolygon>& polygons, const IntRect& limit);
