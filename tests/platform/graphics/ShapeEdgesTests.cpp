// A shape's edges filed once by the bands of rows they cross, then rasterised a band
// at a time: every band must find each edge that reaches it, once, whether the bands
// line up with the filing or straddle two of its bands. (Where a shape is cut into
// bands moves where its edges are split, which may move a pixel's coverage by one.)

#include "platform/graphics/raster/CoverageMask_p.h"
#include "platform/graphics/raster/DeviceShapes_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr IntRect kArea{0, 0, 200, 300};

std::vector<std::uint8_t> rowsOf(const CoverageMask& mask)
{
    std::vector<std::uint8_t> bytes;
    for (std::int64_t y = 0; y < mask.area.height(); ++y)
        bytes.insert(bytes.end(), mask.bits.begin() + y * mask.stride,
                     mask.bits.begin() + y * mask.stride + mask.area.width());
    return bytes;
}

// `shapes` rasterised over kArea through one filing, `bandRows` rows at a time.
std::vector<std::uint8_t> inBands(const std::vector<DevicePolygon>& shapes, std::int64_t bandRows)
{
    const ShapeEdges edges(shapes, kArea);
    CoverageRasterizer rasterizer(kArea.width());
    std::vector<std::uint8_t> bytes;
    CoverageMask band;
    for (std::int64_t y = kArea.y0; y < kArea.y1; y += bandRows) {
        rasterizer.rasterize(edges, {kArea.x0, y, kArea.x1, std::min(y + bandRows, kArea.y1)}, band);
        const std::vector<std::uint8_t> rows = rowsOf(band);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
    }
    return bytes;
}

TEST(ShapeEdgesTest, AnyBandHeightLeavesWhatTheWholeAreaLeaves)
{
    const struct {
        const char* name;
        std::vector<DevicePolygon> shapes;
    } cases[] = {
        {"ellipse", {ellipsePolygon(CGRectMake(3.5, 1.25, 190, 290.5), CGAffineTransformIdentity)}},
        {"turned rectangle and ellipse",
         {rectPolygon(CGRectMake(0, 0, 120, 80), {0.8, 0.6, -0.6, 0.8, 90, 20.5}),
          ellipsePolygon(CGRectMake(20, 170.4, 150, 100), CGAffineTransformIdentity)}},
        {"far outside above and below", {{{-50, -1e9}, {250, 150.5}, {-20, 1e12}}}},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> whole = rowsOf(rasterizePolygons(c.shapes, kArea));
        EXPECT_GT(std::count(whole.begin(), whole.end(), std::uint8_t(255)), 1000) << c.name;
        for (const std::int64_t rows : {1, 7, 32, 33, 64, 300}) {
            const std::vector<std::uint8_t> banded = inBands(c.shapes, rows);
            ASSERT_EQ(banded.size(), whole.size());
            int worst = 0;
            for (std::size_t i = 0; i < whole.size(); ++i)
                worst = std::max(worst, std::abs(int(banded[i]) - int(whole[i])));
            EXPECT_LE(worst, 1) << c.name << ", " << rows << " rows";
        }
    }
}
}  // namespace
