/*
 * Makes raster images over pixel memory that they keep alive, and reads them back. Creation from a
 * vector checks the length, then goes through creation from shared memory, which sets the fields.
 * An image that borrows a bitmap context's buffer is also listed in that context, so each side has
 * to know when the other goes.
 */
#include "platform/graphics/CGImage.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/graphics/RasterImage_p.h"
#include "platform/graphics/raster/PixelMemory_p.h"

#include <algorithm>

RasterImage::~RasterImage()
{
    // Left in the list, this image would be written to after its death by the context's next
    // prepareToWrite.
    if (sharedWith) std::erase(sharedWith->snapshots, this);
}

CGImageRef CGImageCreateWithPremultipliedARGB(std::size_t width, std::size_t height,
                                              std::vector<std::uint8_t> premultipliedARGB)
{
    if (!CGBitmapSizeIsValid(width, height)) return nullptr;
    // The size check above keeps this product within a signed 32-bit count, so it cannot wrap; 2 ×
    // 3 pixels need exactly 24 bytes.
    if (premultipliedARGB.size() != width * height * 4) return nullptr;
    auto own = std::make_shared<const std::vector<std::uint8_t>>(std::move(premultipliedARGB));
    // The pixels, kept alive by the vector that holds them.
    std::shared_ptr<const std::uint8_t> pixels(own, own->data());
    return CGImageCreateWithPixelMemory(width, height, std::move(pixels));
}

CGImageRef CGImageCreateWithPixelMemory(std::size_t width, std::size_t height,
                                        std::shared_ptr<const std::uint8_t> premultipliedARGB)
{
    if (!CGBitmapSizeIsValid(width, height) || !premultipliedARGB) return nullptr;
    auto* image = new RasterImage;
    image->width = width;
    image->height = height;
    image->pixels = premultipliedARGB.get();
    image->own = std::move(premultipliedARGB);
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
    return image ? raster(image).pixels : nullptr;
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
