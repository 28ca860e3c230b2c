/*
 * Checks a picture's declared size, then carries its pixels from codec to finished image. A
 * decoder builds ARGBRows only after the size check, since the constructor multiplies the sides
 * unchecked. It fills rows through appendRow or allRows, and finish turns them upright.
 */
#include "platform/imageio/DecodeSupport_p.h"

#include "platform/graphics/CGPixelLimits.h"
#include "platform/graphics/RasterImage_p.h"
#include "platform/graphics/raster/PixelMemory_p.h"
#include "platform/imageio/Orientation_p.h"

#include <cmath>
#include <utility>

namespace imageio {

bool decodedSizeIsAcceptable(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0) return false;
    if (width > kCGImageSourceMaxPixelBytes || height > kCGImageSourceMaxPixelBytes) return false;
    if (!CGBitmapSizeIsValid(static_cast<std::size_t>(width), static_cast<std::size_t>(height)))
        return false;
    // Both sides are below 2^28 here, so the product cannot overflow.
    return width * height * 4 <= static_cast<std::uint64_t>(kCGImageSourceMaxPixelBytes);
}

double dotsPerInchOrDefault(double dpi)
{
    // A JPEG density without a unit arrives as 0 and so becomes 72.
    return std::isfinite(dpi) && dpi > 0 ? dpi : 72.0;
}

void applyOrientation(CGImageSourceProperties* properties, int orientation)
{
    if (!orientationSwapsSides(orientation)) return;
    std::swap(properties->pixelWidth, properties->pixelHeight);
    std::swap(properties->dpiWidth, properties->dpiHeight);
}

ARGBRows::ARGBRows(std::size_t width, std::size_t height)
    : width_(width), height_(height), pixels_(newClearedPixelMemory(width * height * 4))
{
}

std::uint8_t* ARGBRows::appendRow()
{
    if (rows_ >= height_) return nullptr;
    // The count rises before the row is written, so a decoder whose read fails must drop the
    // object instead of calling finish.
    return pixels_.get() + rows_++ * rowBytes();
}

std::uint8_t* ARGBRows::allRows()
{
    rows_ = height_;
    return pixels_.get();
}

ImageHandle ARGBRows::finish(int orientation)
{
    // Fewer rows than declared give no image.
    if (rows_ != height_) return nullptr;
    const bool swaps = orientationSwapsSides(orientation);
    // This gives the buffer away, so finish works once. A 300 × 200 picture with orientation 6
    // becomes 200 × 300.
    std::shared_ptr<std::uint8_t> upright = orientedPixels(std::move(pixels_), width_, height_, orientation);
    return ImageHandle(CGImageCreateWithPixelMemory(swaps ? height_ : width_, swaps ? width_ : height_, std::move(upright)));
}

}  // namespace imageio
