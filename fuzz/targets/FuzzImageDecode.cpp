// Arbitrary bytes through the image I/O layer, whatever format they claim: every
// picture a source offers is decoded, and what comes out must agree with the header
// that was read before it, and with the header reader's verdict on the whole data.

#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/imageio/CGImageHeader.h"
#include "platform/imageio/CGImageSource.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// TIFF files may declare thousands of pages; a few show every road through the decoder.
constexpr std::size_t kPagesTried = 4;

[[noreturn]] void fail() { std::abort(); }

// What the header reader refuses never decodes; what decodes has the size and the
// number of pages it reported.
void checkVerdict(const CGImageHeader& verdict, CGImageSourceRef source, CGImageRef first)
{
    if (verdict.status != CGImageHeaderStatus::readable || verdict.pixelWidth != CGImageGetWidth(first) ||
        verdict.pixelHeight != CGImageGetHeight(first) || verdict.pageCount != CGImageSourceGetCount(source))
        fail();
}

void checkPicture(CGImageSourceRef source, std::size_t index, const CGImageHeader& verdict)
{
    CGImageSourceProperties properties;
    const bool hasHeader = CGImageSourceGetPropertiesAtIndex(source, index, &properties);
    CGImageRef image = CGImageSourceCreateImageAtIndex(source, index);
    if (!image) return;
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    // A picture is never made without a header, nor of another size than it declared.
    if (!hasHeader || width != properties.pixelWidth || height != properties.pixelHeight) fail();
    if (index == 0) checkVerdict(verdict, source, image);
    if (!CGBitmapSizeIsValid(width, height) ||
        static_cast<std::int64_t>(width * height * 4) > kCGImageSourceMaxPixelBytes)
        fail();
    // Every pixel is premultiplied: no colour byte above its alpha. Reading them all also
    // lets AddressSanitizer see a buffer shorter than its rows.
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    for (std::size_t i = 0; i < width * height * 4; i += 4)
        if (argb[i + 1] > argb[i] || argb[i + 2] > argb[i] || argb[i + 3] > argb[i]) fail();
    CGImageRelease(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const CGImageHeader verdict = CGImageHeaderRead(bytes);
    CGImageSourceRef source = CGImageSourceCreateWithData(bytes);
    if (!source) return 0;
    // A TIFF header without pages makes a source of no pictures.
    const std::size_t count = CGImageSourceGetCount(source);
    for (std::size_t index = 0; index < count && index < kPagesTried; ++index) checkPicture(source, index, verdict);
    // Past the last picture there is nothing, and asking costs nothing.
    if (CGImageSourceCreateImageAtIndex(source, count)) fail();
    CGImageSourceRelease(source);
    return 0;
}
