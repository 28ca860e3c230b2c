#include "platform/graphics/CGBitmapContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/CGPixelLimits.h"

#include <cstring>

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
}  // namespace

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
    return context ? impl(context).data : nullptr;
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
    const std::size_t rowBytes = impl(context).width * 4;
    std::vector<std::uint8_t> pixels(rowBytes * impl(context).height);
    for (std::size_t row = 0; row < impl(context).height; ++row)
        std::memcpy(pixels.data() + row * rowBytes, impl(context).data + row * impl(context).bytesPerRow, rowBytes);
    return CGImageCreateWithPremultipliedARGB(impl(context).width, impl(context).height, std::move(pixels));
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
