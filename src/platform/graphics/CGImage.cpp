#include "platform/graphics/CGImage.h"

#include "platform/graphics/CGPixelLimits.h"

namespace {
struct RasterImage final : CGImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> pixels;
};

const RasterImage& raster(CGImageRef image)
{
    return *static_cast<const RasterImage*>(image);
}
}  // namespace

CGImageRef CGImageCreateWithPremultipliedARGB(std::size_t width, std::size_t height,
                                              std::vector<std::uint8_t> premultipliedARGB)
{
    if (!CGBitmapSizeIsValid(width, height)) return nullptr;
    if (premultipliedARGB.size() != width * height * 4) return nullptr;
    auto* image = new RasterImage;
    image->width = width;
    image->height = height;
    image->pixels = std::move(premultipliedARGB);
    return image;
}

std::size_t CGImageGetWidth(CGImageRef image)
{
    return image ? raster(image).width : 0;
}

std::size_t CGImageGetHeight(CGImageRef image)
{
    return image ? raster(image).height : 0;
}

const std::uint8_t* CGImageGetPremultipliedARGBData(CGImageRef image)
{
    return image ? raster(image).pixels.data() : nullptr;
}

CGImageRef CGImageRetain(CGImageRef image)
{
    if (image) CFRetain(image);
    return image;
}

void CGImageRelease(CGImageRef image)
{
    if (image) CFRelease(image);
}
