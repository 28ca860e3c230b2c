#pragma once
// Antialiased coverage (0 to 255 per pixel) over a rectangle of device space; every
// pixel outside the rectangle counts as uncovered. Clips and shape fills use it.

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/raster/IntRect_p.h"
#include "platform/graphics/raster/PixmanImage_p.h"

#include <cstdint>
#include <memory>
#include <vector>

// A convex polygon in device space (x right, y down from the top row).
using DevicePolygon = std::vector<CGPoint>;

struct CoverageMask {
    IntRect area;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> bits;
    // Left out of `bits` for a fill (CoverageRasterizer's SolidRuns::apart): per row,
    // columns (from the area's left) fully covered whose bytes were not written. Empty
    // when every byte is written.
    std::vector<ColumnSpan> solid;

    // An a8 view of `bits`; null for an empty area.
    PixmanImage image() const;
    // Multiplies this coverage by `other`'s, pixel by pixel.
    void intersectWith(const CoverageMask& other);
    // Writes the solid runs into `bits` (255) and drops them: the whole mask in bytes.
    void writeSolidRuns();
    // The solid run of `row` (counted from the area's top); empty when it has none.
    ColumnSpan solidColumns(std::int64_t row) const
    {
        return solid.empty() ? ColumnSpan{} : solid[std::size_t(row)];
    }
    // From the first to the last covered pixel of `row` (counted from the area's top),
    // in columns counted from the area's left; empty when none is covered. With
    // `from` and `to`, within those columns only. Not for a row with a solid run.
    ColumnSpan coveredColumns(std::int64_t row) const { return coveredColumns(row, 0, area.width()); }
    ColumnSpan coveredColumns(std::int64_t row, std::int64_t from, std::int64_t to) const;
};

// A shape's polygons with their edges filed by the bands of rows of `limit` they
// cross: made once for a shape rasterised a band at a time, it spares each band a walk
// over every edge (an ellipse has up to 16384). It refers to `polygons`, which must
// outlive it.
class ShapeEdges {
public:
    ShapeEdges(const std::vector<DevicePolygon>& polygons, const IntRect& limit);

    struct Polygon {
        const DevicePolygon* points = nullptr;
        bool usable = false;  // three vertices or more, all finite
        double top = 0, bottom = 0;
        // Edge i runs from vertex i to the next. Those crossing rows of filing band
        // firstBand + k (bands counted from the limit's top) are edges[starts[k]] …
        // edges[starts[k + 1] − 1], in the polygon's order; with everyEdge (too many
        // filings to keep) each band walks them all.
        bool everyEdge = false;
        std::int64_t firstBand = 0;
        std::vector<std::uint32_t> starts, edges;
    };
    const IntRect& limit() const { return limit_; }
    const std::vector<Polygon>& polygons() const { return polygons_; }

private:
    IntRect limit_;
    std::vector<Polygon> polygons_;
};

// Whether a mask for a fill leaves its rows' fully covered runs out of the bytes.
enum class SolidRuns { written, apart };

// Exact-area rasterising with accumulation rows kept between calls, for a shape made
// and used a band of rows at a time: the rows are cleared once, not once per band.
class CoverageRasterizer {
public:
    explicit CoverageRasterizer(std::int64_t width);  // the widest area rasterised
    ~CoverageRasterizer();
    CoverageRasterizer(const CoverageRasterizer&) = delete;
    CoverageRasterizer& operator=(const CoverageRasterizer&) = delete;

    // The union of the polygons' insides (either winding), antialiased, over `area`.
    CoverageMask rasterize(const std::vector<DevicePolygon>& polygons, const IntRect& area);
    // The same into `mask`, whose memory is used again.
    void rasterize(const std::vector<DevicePolygon>& polygons, const IntRect& area, CoverageMask& mask);
    // The same for a shape filed once: `area` lies within the shape's limit. With
    // SolidRuns::apart, the longest fully covered run of each row of a one-polygon
    // shape is noted in mask.solid instead of written.
    void rasterize(const ShapeEdges& shape, const IntRect& area, CoverageMask& mask,
                   SolidRuns solid = SolidRuns::written);

    struct Band;

private:
    std::unique_ptr<Band> band_;
};

// The union of the polygons' insides (non-zero), antialiased, over `area`.
CoverageMask rasterizePolygons(const std::vector<DevicePolygon>& polygons, const IntRect& area);
// The pixels any of the polygons touches, within `limit`.
IntRect polygonsBounds(const std::vector<DevicePolygon>& polygons, const IntRect& limit);
