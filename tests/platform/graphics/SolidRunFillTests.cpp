// A shape fill takes the fully covered run of each row apart from its mask and fills it
// without reading coverage. Over a table of ellipses (sizes, subpixel offsets, shapes
// cut by the bitmap's edges, tiny and degenerate ones, turned ones, clips, colours with
// alpha) the bytes must be those of the fill through the whole mask, band by band as
// the fill makes its bands, with either kind of stores.

#include "GraphicsTestSupport.h"

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/raster/Composite_p.h"
#include "platform/graphics/raster/DeviceShapes_p.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {
struct FillCase {
    const char* name;
    std::size_t width, height;
    CGRect rect;
    double radians = 0;              // turn of the coordinates about the bitmap's centre
    std::array<double, 4> rgba{0.2, 0.4, 0.6, 1};
    bool clipped = false;            // through an ellipse clip over the bitmap's middle
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHuge = 1e300;

const FillCase kCases[] = {
    {"large", 700, 500, CGRectMake(20, 10, 660, 480)},
    {"quarter pixel offsets", 300, 200, CGRectMake(10.25, 7.75, 260.5, 181.25)},
    {"half pixel offsets", 300, 200, CGRectMake(0.5, 0.5, 299, 199)},
    {"whole bitmap", 256, 256, CGRectMake(0, 0, 256, 256)},
    {"cut by the left and top edges", 300, 200, CGRectMake(-120.3, 60.6, 300, 260)},
    {"cut by the right and bottom edges", 300, 200, CGRectMake(150.1, -90.9, 300, 250)},
    {"larger than the bitmap", 200, 150, CGRectMake(-300, -400, 800, 950)},
    {"wide and flat", 400, 60, CGRectMake(3.3, 20.2, 390, 9.6)},
    {"tall and thin", 60, 400, CGRectMake(20.2, 3.3, 9.6, 390)},
    {"just at the solid run's length", 80, 80, CGRectMake(20, 20, 34, 34)},
    {"small", 40, 40, CGRectMake(5.5, 6.5, 20, 12)},
    {"tiny", 16, 16, CGRectMake(4.3, 5.6, 0.4, 0.7)},
    {"one pixel", 8, 8, CGRectMake(3, 3, 1, 1)},
    {"no width", 50, 50, CGRectMake(10, 10, 0, 30)},
    {"no height", 50, 50, CGRectMake(10, 10, 30, 0)},
    {"negative size", 100, 100, CGRectMake(90, 80, -70, -50)},
    {"off the bitmap", 100, 100, CGRectMake(150, 150, 40, 40)},
    {"not a number", 50, 50, CGRectMake(kNaN, 10, 30, 30)},
    {"far off and huge", 100, 100, CGRectMake(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge)},
    {"turned", 400, 300, CGRectMake(40, 50, 320, 160), 0.5},
    {"turned a quarter", 300, 300, CGRectMake(30.5, 60.25, 240, 180), 1.5707963267948966},
    {"translucent", 300, 200, CGRectMake(10.25, 7.75, 260.5, 181.25), 0, {0.9, 0.1, 0.5, 0.5}},
    {"nearly transparent", 300, 200, CGRectMake(10, 10, 280, 180), 0, {1, 1, 1, 0.01}},
    {"transparent", 300, 200, CGRectMake(10, 10, 280, 180), 0, {0.3, 0.6, 0.9, 0}},
    {"nearly opaque", 300, 200, CGRectMake(10.5, 10.5, 280, 180), 0, {0.3, 0.6, 0.9, 0.999}},
    {"clipped", 300, 200, CGRectMake(0, 0, 300, 200), 0, {0.2, 0.4, 0.6, 1}, true},
    {"clipped and translucent", 300, 200, CGRectMake(-20.5, 5.5, 260, 190), 0.3, {0.7, 0.2, 0.1, 0.6}, true},
};

// A bitmap holding translucent and opaque pixels, so that what a fill composites over
// shows in its bytes.
Bitmap patterned(std::size_t width, std::size_t height)
{
    Bitmap bitmap(width, height);
    auto* bytes = static_cast<std::uint8_t*>(CGBitmapContextGetData(bitmap.context()));
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const Pixel p = patternPixel(x, y, (x / 50 + y / 40) % 2 == 0);
            for (std::size_t c = 0; c < 4; ++c) bytes[(y * width + x) * 4 + c] = p[c];
        }
    return bitmap;
}

void prepare(const FillCase& c, const Bitmap& bitmap)
{
    CGContextRef context = bitmap.context();
    const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]));
    CGContextSetFillColorWithColor(context, colour.get());
    const double cx = double(c.width) / 2, cy = double(c.height) / 2;
    CGContextTranslateCTM(context, cx, cy);
    CGContextRotateCTM(context, c.radians);
    CGContextTranslateCTM(context, -cx, -cy);
    if (c.clipped) {
        CGContextBeginPath(context);
        CGContextAddEllipseInRect(context, CGRectMake(cx / 2, cy / 3, cx * 1.2, cy * 1.5));
        CGContextClip(context);
    }
}

// An ellipse filled band by band through fillCoverage, its rows' solid runs `runs`:
// written into the whole mask, as the fill was made before solid runs, or apart.
void fillEllipseBands(CGContextRef context, CGRect rect, SolidRuns runs, Stores stores)
{
    BitmapContext& target = impl(context);
    std::vector<DevicePolygon> shapes{ellipsePolygon(rect, userToDevice(target))};
    if (shapes[0].empty()) return;
    const IntRect area = polygonsBounds(shapes, drawableBounds(target));
    if (area.empty()) return;
    const ShapeEdges edges(shapes, area);
    CoverageRasterizer rasterizer(area.width());
    CoverageMask band;
    for (std::int64_t y = area.y0; y < area.y1; y += kFillBandRows) {
        rasterizer.rasterize(edges, {area.x0, y, area.x1, std::min(y + kFillBandRows, area.y1)}, band, runs);
        fillCoverage(target, band, stores);
    }
}

::testing::AssertionResult sameBytes(const Bitmap& actual, const Bitmap& expected)
{
    return bitmapMatches(actual, [&](std::size_t x, std::size_t y) { return expected.at(x, y); });
}

class SolidRunFillTest : public ::testing::TestWithParam<FillCase> {};
}  // namespace

TEST_P(SolidRunFillTest, FillGivesTheBytesOfTheWholeMask)
{
    const FillCase& c = GetParam();
    const Bitmap expected = patterned(c.width, c.height);
    prepare(c, expected);
    fillEllipseBands(expected.context(), c.rect, SolidRuns::written, Stores::Cached);

    const Bitmap filled = patterned(c.width, c.height);
    prepare(c, filled);
    CGContextFillEllipseInRect(filled.context(), c.rect);
    EXPECT_TRUE(sameBytes(filled, expected)) << "CGContextFillEllipseInRect";

    for (const Stores stores : {Stores::Cached, Stores::Streamed}) {
        const Bitmap apart = patterned(c.width, c.height);
        prepare(c, apart);
        fillEllipseBands(apart.context(), c.rect, SolidRuns::apart, stores);
        EXPECT_TRUE(sameBytes(apart, expected)) << (stores == Stores::Cached ? "cached" : "streamed") << " stores";
    }
}

INSTANTIATE_TEST_SUITE_P(Ellipses, SolidRunFillTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The mask with its solid runs written back holds the bytes the whole mask holds, and
// the runs noted are fully covered, long, and none of them outside the row.
TEST(SolidRunMaskTest, RunsWrittenBackGiveTheWholeMask)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-80, 380), size(0, 400);
    constexpr IntRect kArea{0, 0, 300, 200};
    for (int i = 0; i < 300; ++i) {
        const CGRect rect = CGRectMake(at(random), at(random), size(random), size(random));
        const double angle = double(i % 7) * 0.3;
        const CGAffineTransform turn{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
        const std::vector<DevicePolygon> shapes{i % 2 ? ellipsePolygon(rect, turn) : rectPolygon(rect, turn)};
        const ShapeEdges edges(shapes, kArea);
        CoverageRasterizer rasterizer(kArea.width());
        CoverageMask whole, apart;
        for (std::int64_t y = 0; y < kArea.y1; y += kFillBandRows) {
            const IntRect band{0, y, kArea.x1, std::min(y + kFillBandRows, kArea.y1)};
            rasterizer.rasterize(edges, band, whole, SolidRuns::written);
            rasterizer.rasterize(edges, band, apart, SolidRuns::apart);
            ASSERT_TRUE(whole.solid.empty());
            for (std::int64_t row = 0; row < band.height(); ++row) {
                const ColumnSpan run = apart.solidColumns(row);
                if (run.empty()) continue;
                ASSERT_GE(run.begin, 0);
                ASSERT_LE(run.end, kArea.width());
                ASSERT_GE(run.end - run.begin, 32);
                for (std::int64_t x = run.begin; x < run.end; ++x)
                    ASSERT_EQ(whole.bits[std::size_t(row * whole.stride + x)], 255) << "shape " << i << " row " << row;
            }
            apart.writeSolidRuns();
            ASSERT_EQ(apart.bits, whole.bits) << "shape " << i << ", band at row " << y;
        }
    }
}
