#include "platform/graphics/raster/DrawImage_p.h"

#include "platform/graphics/raster/AffineMath_p.h"
#include "platform/graphics/raster/Composite_p.h"
#include "platform/graphics/raster/DeviceShapes_p.h"
#include "platform/graphics/raster/PixelMemory_p.h"
#include "platform/graphics/raster/BilinearSampler_p.h"
#include "platform/graphics/raster/Resample_p.h"
#include "platform/graphics/raster/Scratch_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// The picture as sampled: the image's own pixels, or a reduced copy of them. The
// sampler repeats its edge pixels outwards; the outline is antialiased by the
// coverage of its parallelogram instead: a blend with transparent black would spread
// each edge over a whole source pixel, however much it is enlarged, and a picture
// drawn thinner than a pixel would fade to nothing between its sample points.
struct PreparedPicture {
    std::int64_t width = 0, height = 0;
    const std::uint8_t* source = nullptr;
    std::shared_ptr<std::uint8_t> reduced;  // null when the image's pixels are sampled
    const std::uint8_t* pixels() const { return reduced ? reduced.get() : source; }
};

// Bilinear sampling reads four pixels however much the picture shrinks, which turns
// fine detail into moiré; the separable filter first brings each axis down to about
// the device resolution, and the transform then takes over the rest.
PreparedPicture preparedPicture(CGImageRef image, CGAffineTransform& imageToDevice)
{
    const auto w = std::int64_t(CGImageGetWidth(image)), h = std::int64_t(CGImageGetHeight(image));
    const double sx = std::hypot(imageToDevice.a, imageToDevice.b);
    const double sy = std::hypot(imageToDevice.c, imageToDevice.d);
    std::int64_t width = w, height = h;
    if (sx < 1) width = std::max<std::int64_t>(1, std::int64_t(std::ceil(double(w) * sx)));
    if (sy < 1) height = std::max<std::int64_t>(1, std::int64_t(std::ceil(double(h) * sy)));
    PreparedPicture picture{w, h, CGImageGetPremultipliedARGBData(image), {}};
    if (width == w && height == h) return picture;
    picture.reduced = newPixelMemory(std::size_t(width * height) * 4);  // every pixel written below
    const double fx = double(width) / double(w), fy = double(height) / double(h);
    resampleAxisAligned(picture.source, {fx, 0, w}, {fy, 0, h}, {0, 0, width, height}, picture.reduced.get());
    imageToDevice = CGAffineTransformConcat({1 / fx, 0, 0, 1 / fy, 0, 0}, imageToDevice);
    picture.width = width, picture.height = height;
    return picture;
}

IntRect deviceBox(const CGAffineTransform& t, double w, double h, const IntRect& limit)
{
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (CGPoint corner : {CGPoint{0, 0}, CGPoint{w, 0}, CGPoint{w, h}, CGPoint{0, h}}) {
        const CGPoint p = CGPointApplyAffineTransform(corner, t);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return pixelsTouched(x0, y0, x1, y1, limit);
}

// The map from destination to source must stay within the sampler's fixed-point reach.
bool withinReach(const CGAffineTransform& t)
{
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        if (!(std::abs(v) < 32000)) return false;
    return true;
}
}  // namespace

// Rows sampled at a time: the scratch strip stays in the cache, and no picture-sized
// scratch is held beside the canvas.
constexpr std::int64_t kStripRows = 32;

void drawTransformed(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice)
{
    CGAffineTransform t = imageToDevice;
    const IntRect region = deviceBox(t, double(CGImageGetWidth(image)), double(CGImageGetHeight(image)),
                                     drawableBounds(context));
    if (region.empty()) return;
    const PreparedPicture picture = preparedPicture(image, t);
    // Sample relative to the region's corner so that the numbers stay small.
    const auto toImage = invert(CGAffineTransformConcat(t, {1, 0, 0, 1, -double(region.x0), -double(region.y0)}));
    if (!toImage || !withinReach(*toImage)) return;

    const std::vector<DevicePolygon> outline{rectPolygon(CGRectMake(0, 0, double(CGImageGetWidth(image)),
                                                                    double(CGImageGetHeight(image))), imageToDevice)};
    const std::int64_t rows = std::min(kStripRows, region.height());
    const ShapeEdges edges(outline, region);
    CoverageRasterizer rasterizer(region.width());
    // The sampler writes only where the outline covers; the rest is never used.
    const Scratch strip(std::size_t(region.width() * rows) * 4);
    std::array<ColumnSpan, kStripRows> spans;
    CoverageMask coverage;
    for (std::int64_t y = 0; y < region.height(); y += rows) {
        const std::int64_t n = std::min(rows, region.height() - y);
        rasterizer.rasterize(edges, {region.x0, region.y0 + y, region.x1, region.y0 + y + n}, coverage);
        // A turned picture fills about half of its box: the corners outside the outline
        // are not sampled.
        for (std::int64_t j = 0; j < n; ++j)
            spans[std::size_t(j)] = coverage.coveredColumns(j);
        sampleBilinear(picture.pixels(), picture.width, picture.height, *toImage, region.width(), y, n, strip.data(),
                       spans.data());
        compositeOver(context, strip.data(), region.width() * 4, coverage);
    }
}
