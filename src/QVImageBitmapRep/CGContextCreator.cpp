#include "CGContextCreator.h"

#include "platform/foundation/NSLog.h"
#include "platform/graphics/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/graphics/raster/PixelMemory_p.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct ColorSpaceReleaser {
    void operator()(CGColorSpace* space) const { CGColorSpaceRelease(space); }
};
using ColorSpaceHandle = std::unique_ptr<CGColorSpace, ColorSpaceReleaser>;

constexpr const char* kMallocFailed = "Malloc failed which is too bad.  I was hoping to use this memory.";
constexpr const char* kCreateFailed = "Failed to create bitmap!";

// The pixel count of one side as the context wants it, or 0 for a side no bitmap can
// have (not a number, not positive, or beyond the byte counts' range). Converting such
// a double to an unsigned integer would be undefined, so it is refused first.
std::size_t pixelSide(double rounded)
{
    if (!(rounded >= 1) || rounded > static_cast<double>(kCGMaxBitmapBytes)) return 0;
    return static_cast<std::size_t>(rounded);
}

// Every failure after the colour space is made ends here with its one line; a size the
// signed 32-bit counts cannot hold is refused as the bitmap context itself refuses it,
// before any memory is asked for.
enum class Contents { transparent, overwritten };

ARGBContext makeContext(std::size_t width, std::size_t height, Contents contents = Contents::transparent)
{
    const ColorSpaceHandle colorSpace(CGColorSpaceCreateDeviceRGB());
    if (!colorSpace) {
        (void)std::fprintf(stderr, "Error allocating color space\n");
        return {};
    }
    if (!CGBitmapSizeIsValid(width, height)) {
        NSLog(kCreateFailed);
        return {};
    }
    const std::size_t bytesPerRow = width * 4;
    const std::size_t byteCount = bytesPerRow * height;
    // calloc is malloc with the clearing to transparent black done by the allocator,
    // which gets fresh pages from the system already zeroed instead of clearing them
    // again; the buffer is still the owner's to free with free.
    // A buffer the caller overwrites whole is not cleared at all: memory the allocator
    // reuses would otherwise be cleared only to be written again.
    MallocBuffer buffer(static_cast<std::uint8_t*>(contents == Contents::transparent ? std::calloc(byteCount, 1)
                                                                                     : std::malloc(byteCount)));
    if (!buffer) {
        NSLog(kMallocFailed);
        return {};
    }
    adviseHugePages(buffer.get(), byteCount);
    CGContextRef context = CGBitmapContextCreate(buffer.get(), width, height, 8, bytesPerRow, colorSpace.get(),
                                                 kCGImageAlphaPremultipliedFirst);
    if (!context) {
        buffer.reset();
        NSLog(kCreateFailed);
        return {};
    }
    return ARGBContext(std::move(buffer), CFRef<CGContext>::adopt(context));
}

}  // namespace

ARGBContext CGContextCreator::newARGBBitmapContextWithSize(CGSize size)
{
    return makeContext(pixelSide(std::round(size.width)), pixelSide(std::round(size.height)));
}

ARGBContext CGContextCreator::newARGBBitmapContextToOverwrite(CGSize size)
{
    return makeContext(pixelSide(std::round(size.width)), pixelSide(std::round(size.height)), Contents::overwritten);
}

ARGBContext CGContextCreator::newARGBBitmapContextWithImage(CGImageRef image)
{
    const std::size_t width = CGImageGetWidth(image);
    const std::size_t height = CGImageGetHeight(image);
    ARGBContext context = makeContext(width, height, Contents::overwritten);
    if (!context) return context;
    // Clearing the new bitmap and drawing the picture over it one pixel per pixel
    // leaves exactly the picture's bytes, in the same format: they are copied.
    auto* rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(context.get()));
    std::memcpy(rows, CGImageGetPremultipliedARGBData(image), width * height * 4);
    return context;
}
