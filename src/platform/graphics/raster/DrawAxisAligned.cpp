#include "platform/graphics/raster/DrawImage_p.h"

#include "platform/graphics/raster/Composite_p.h"
#include "platform/graphics/raster/Resample_p.h"
#include "platform/graphics/raster/Scratch_p.h"
#include "platform/graphics/kernels/CompositeKernels_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Rows resampled and composited at a time. The general resampler keeps the source rows
// it filtered across strips, so the strip size only sets the scratch's size.
constexpr std::int64_t kStripRows = 16;

struct Extent {
    double lo, hi;
};

Extent extentOf(const AxisMapping& m)
{
    const double a = m.offset, b = m.offset + m.scale * double(m.sourceLength);
    return {std::min(a, b), std::max(a, b)};
}

// How much of the device pixel [i, i + 1] the picture covers, in 1/65536.
std::uint32_t coverage(std::int64_t i, const Extent& e)
{
    const double covered = std::min(double(i + 1), e.hi) - std::max(double(i), e.lo);
    return static_cast<std::uint32_t>(std::lround(std::clamp(covered, 0.0, 1.0) * 65536));
}

bool isWholePixelCopy(const AxisMapping& m)
{
    return m.scale == 1 && m.offset == std::floor(m.offset);
}

void scalePixel(std::uint8_t* p, std::uint32_t factor)
{
    for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>((p[c] * factor + 32768) >> 16);
}

// Antialiases fractional edges: only the outer rows and columns of the region can be
// partly covered, and whole-pixel edges leave every pixel at full strength.
void applyEdgeCoverage(std::uint8_t* pixels, std::size_t stride, const IntRect& region, const Extent& ex,
                       const Extent& ey)
{
    const auto whole = [](const Extent& e) { return e.lo == std::floor(e.lo) && e.hi == std::floor(e.hi); };
    if (whole(ex) && whole(ey)) return;  // every pixel fully covered
    const std::uint32_t left = coverage(region.x0, ex), right = coverage(region.x1 - 1, ex);
    const auto rowBytes = std::size_t(region.width()) * 4;
    for (std::int64_t j = region.y0; j < region.y1; ++j) {
        std::uint8_t* row = pixels + std::size_t(j - region.y0) * stride;
        const std::uint32_t cy = coverage(j, ey);
        if (cy < 65536) {
            for (std::int64_t i = region.x0; i < region.x1; ++i)
                scalePixel(row + (i - region.x0) * 4, std::uint32_t((std::uint64_t(cy) * coverage(i, ex) + 32768) >> 16));
            continue;
        }
        if (left < 65536) scalePixel(row, left);
        if (right < 65536 && region.width() > 1) scalePixel(row + rowBytes - 4, right);
    }
}

// Over transparent black, source-over leaves the source as it is; without a clip the
// resampler may then write the bitmap's rows itself, with no strip to copy.
bool isClearAndUnclipped(const RasterTarget& context, const IntRect& region)
{
    if (context.state.clip) return false;
    for (std::int64_t y = region.y0; y < region.y1; ++y)
        if (!isTransparentBlackRow(context.data + std::size_t(y) * context.bytesPerRow + std::size_t(region.x0) * 4,
                                   std::size_t(region.width())))
            return false;
    return true;
}

struct Draw {
    AxisMapping x, y;
    Extent ex, ey;
    IntRect region;  // the device pixels the picture touches, inside the drawable bounds
    const std::uint8_t* source;

    // The picture's pixel that lands on the region's first, for a whole-pixel copy.
    const std::uint8_t* copiedFrom() const
    {
        const auto column = region.x0 - std::int64_t(x.offset), row = region.y0 - std::int64_t(y.offset);
        return source + (row * x.sourceLength + column) * 4;
    }
};

Draw drawOf(const RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice)
{
    const AxisMapping x{imageToDevice.a, imageToDevice.tx, std::int64_t(CGImageGetWidth(image))};
    const AxisMapping y{imageToDevice.d, imageToDevice.ty, std::int64_t(CGImageGetHeight(image))};
    const Extent ex = extentOf(x), ey = extentOf(y);
    return {x, y, ex, ey, pixelsTouched(ex.lo, ey.lo, ex.hi, ey.hi, drawableBounds(context)),
            CGImageGetPremultipliedARGBData(image)};
}

// The draw's region as source-over onto transparent black leaves it, written straight
// into the bitmap's rows.
void drawOntoClear(RasterTarget& context, const Draw& d)
{
    const IntRect& region = d.region;
    std::uint8_t* origin = context.data + std::size_t(region.y0) * context.bytesPerRow + std::size_t(region.x0) * 4;
    if (isWholePixelCopy(d.x) && isWholePixelCopy(d.y)) {
        for (std::int64_t j = 0; j < region.height(); ++j)
            std::memcpy(origin + std::size_t(j) * context.bytesPerRow,
                        d.copiedFrom() + std::size_t(j * d.x.sourceLength) * 4, std::size_t(region.width()) * 4);
        return;
    }
    const Strips rows{origin, context.bytesPerRow, region.height()};
    resampleAxisAlignedInStrips(d.source, d.x, d.y, region, rows, [&](std::int64_t first, std::int64_t count) {
        const IntRect strip{region.x0, region.y0 + first, region.x1, region.y0 + first + count};
        applyEdgeCoverage(rows.row(first), rows.stride, strip, d.ex, d.ey);
    });
}

}  // namespace

void drawAxisAligned(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice)
{
    const Draw d = drawOf(context, image, imageToDevice);
    const IntRect& region = d.region;
    if (region.empty()) return;
    // Every pixel lands on one pixel at full coverage: compose straight from the picture.
    if (isWholePixelCopy(d.x) && isWholePixelCopy(d.y))
        return compositeOver(context, d.copiedFrom(), d.x.sourceLength * 4, region);
    if (isClearAndUnclipped(context, region)) return drawOntoClear(context, d);
    // A strip at a time, each composited while it is in the cache: no picture-sized
    // scratch beside the canvas.
    const std::int64_t stripRows = std::min<std::int64_t>(region.height(), kStripRows);
    const Scratch pixels(std::size_t(region.width() * stripRows) * 4);
    const Strips strips{pixels.data(), std::size_t(region.width()) * 4, stripRows};
    resampleAxisAlignedInStrips(d.source, d.x, d.y, region, strips, [&](std::int64_t first, std::int64_t rows) {
        const IntRect strip{region.x0, region.y0 + first, region.x1, region.y0 + first + rows};
        applyEdgeCoverage(pixels.data(), strips.stride, strip, d.ex, d.ey);
        compositeOver(context, pixels.data(), region.width() * 4, strip);
    });
}

bool replaceAxisAligned(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice)
{
    if (context.state.clip) return false;
    const Draw d = drawOf(context, image, imageToDevice);
    if (!d.region.empty()) drawOntoClear(context, d);
    clearAround(context, d.region);
    return true;
}

void clearAround(RasterTarget& context, const IntRect& region)
{
    const auto clear = [&](std::int64_t y, std::int64_t x0, std::int64_t x1) {
        if (x1 > x0)
            std::memset(context.data + std::size_t(y) * context.bytesPerRow + std::size_t(x0) * 4, 0,
                        std::size_t(x1 - x0) * 4);
    };
    const auto width = std::int64_t(context.width);
    for (std::int64_t y = 0; y < std::int64_t(context.height); ++y) {
        if (region.empty() || y < region.y0 || y >= region.y1) {
            clear(y, 0, width);
        } else {
            clear(y, 0, region.x0);
            clear(y, region.x1, width);
        }
    }
}
