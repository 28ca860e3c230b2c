#include "platform/graphics/CGBitmapContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/graphics/RasterImage_p.h"
#include "platform/graphics/raster/PixelMemory_p.h"

#include <cstring>
#include <memory>

namespace {
bool layoutIsValid(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                   std::size_t bytesPerRow, std::uint32_t bitmapInfo)
{
    if (bitsPerComponent != 8 || bitmapInfo != kCGImageAlphaPremultipliedFirst) return false;
    if (!CGBitmapSizeIsValid(width, height)) return false;
    if (bytesPerRow < width * 4 || bytesPerRow % 4 != 0) return false;
    // Padded rows count too: every byte the context may touch must fit the limit.
    if (bytesPerRow > static_cast<std::size_t>(kCGMaxBitmapBytes)) return false;
    return height <= static_cast<std::size_t>(kCGMaxBitmapBytes) / bytesPerRow;
}
// The context's pixels as a raster image's own rows, without the padding of its rows,
// in memory that is written once (a vector would clear it first).
std::shared_ptr<std::uint8_t> copyOfPixels(const BitmapContext& context)
{
    const std::size_t rowBytes = context.width * 4;
    std::shared_ptr<std::uint8_t> pixels = newPixelMemory(rowBytes * context.height);
    if (context.bytesPerRow == rowBytes) {
        std::memcpy(pixels.get(), context.data, rowBytes * context.height);
        return pixels;
    }
    for (std::size_t row = 0; row < context.height; ++row)
        std::memcpy(pixels.get() + row * rowBytes, context.data + row * context.bytesPerRow, rowBytes);
    return pixels;
}
}  // namespace

BitmapContext::~BitmapContext()
{
    // The buffer is the caller's, who may free it as soon as this returns.
    prepareToWrite(*this);
}

void prepareToWrite(BitmapContext& context)
{
    if (context.snapshots.empty()) return;
    const std::shared_ptr<std::uint8_t> own = copyOfPixels(context);
    for (RasterImage* image : context.snapshots) {
        image->own = own;
        image->pixels = own.get();
        image->sharedWith = nullptr;
    }
    context.snapshots.clear();
}

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, std::uint32_t bitmapInfo)
{
    if (!data || !space) return nullptr;
    if (!layoutIsValid(width, height, bitsPerComponent, bytesPerRow, bitmapInfo)) return nullptr;
    PixmanImage target = pixmanView(kPremultipliedARGBMemoryOrder, static_cast<std::int64_t>(width),
                                    static_cast<std::int64_t>(height), data, static_cast<std::int64_t>(bytesPerRow));
    if (!target) return nullptr;
    auto* context = new BitmapContext;
    context->data = static_cast<std::uint8_t*>(data);
    context->width = width;
    context->height = height;
    context->bytesPerRow = bytesPerRow;
    context->space = CFRef<CGColorSpace>::retain(space);
    context->target = std::move(target);
    return context;
}

void* CGBitmapContextGetData(CGContextRef context)
{
    if (!context) return nullptr;
    // Whoever holds the pointer may write through it at any time from now on.
    prepareToWrite(impl(context));
    return impl(context).data;
}

std::size_t CGBitmapContextGetWidth(CGContextRef context)
{
    return context ? impl(context).width : 0;
}

std::size_t CGBitmapContextGetHeight(CGContextRef context)
{
    return context ? impl(context).height : 0;
}

std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context)
{
    return context ? impl(context).bytesPerRow : 0;
}

CGImageRef CGBitmapContextCreateImage(CGContextRef context)
{
    if (!context) return nullptr;
    BitmapContext& bitmap = impl(context);
    if (bitmap.bytesPerRow != bitmap.width * 4) {
        auto* image = new RasterImage;
        image->width = bitmap.width;
        image->height = bitmap.height;
        const std::shared_ptr<std::uint8_t> own = copyOfPixels(bitmap);
        image->pixels = own.get();
        image->own = own;
        return image;
    }
    // Copy on write: the snapshot reads the buffer itself until the context is next
    // written or goes, and only then takes a copy, so a snapshot that goes first, as
    // the usual one does, costs no copy at all.
    bitmap.snapshots.reserve(bitmap.snapshots.size() + 1);
    auto* image = new RasterImage;
    image->width = bitmap.width;
    image->height = bitmap.height;
    image->pixels = bitmap.data;
    image->sharedWith = &bitmap;
    bitmap.snapshots.push_back(image);
    return image;
}

void CGImageSettlePixels(CGImageRef image)
{
    if (image && raster(image).sharedWith) prepareToWrite(*raster(image).sharedWith);
}

CGContextRef CGContextRetain(CGContextRef context)
{
    if (context) CFRetain(context);
    return context;
}

void CGContextRelease(CGContextRef context)
{
    if (context) CFRelease(context);
}
