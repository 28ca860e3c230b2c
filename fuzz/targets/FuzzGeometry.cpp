// Raw shapes and transforms straight into the drawing layer: a bitmap of up to 64 × 64
// pixels, then a run of transform changes, paths, clips, fills, clears and picture
// draws whose numbers come from the fuzzer, any double among them (NaN and infinities
// included: the drawing calls take them and must cope). Besides crashes and sanitizer
// reports, a pixel whose colour exceeds its alpha afterwards is a fault: every
// drawing step keeps a premultiplied bitmap premultiplied.

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"

#include "FuzzByteReader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>
#include <vector>

namespace {

constexpr int kMaxSteps = 24;

class Reader : public qvfuzz::ByteReader {
public:
    using ByteReader::ByteReader;
    // Most tags give a small value in eighths, some a wider one in 64ths, and the top
    // sixteen the next eight bytes as they are: any double at all.
    double number()
    {
        const std::uint8_t tag = byte();
        if (tag < 0xC0) return (double(tag) - 96) / 8;
        if (tag < 0xF0) {
            const auto wide = std::int16_t(std::uint16_t(byte()) << 8 | byte());
            return double(wide) / 64;
        }
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    CGRect rect()
    {
        const double x = number(), y = number(), w = number(), h = number();
        return CGRectMake(x, y, w, h);
    }

};

// A premultiplied pixel from two bytes: the alpha, and a seed for the colours below it.
void pixelFrom(std::uint8_t alpha, std::uint8_t seed, std::uint8_t* out)
{
    out[0] = alpha;
    for (int c = 1; c < 4; ++c) out[c] = std::uint8_t((seed * (c * 37 + 11)) % (alpha + 1));
}

CFRef<CGImage> picture(Reader& in)
{
    const std::size_t w = 1 + in.byte() % 8, h = 1 + in.byte() % 8;
    std::vector<std::uint8_t> pixels(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i) pixelFrom(in.byte(), in.byte(), pixels.data() + i * 4);
    return CFRef<CGImage>::adopt(CGImageCreateWithPremultipliedARGB(w, h, std::move(pixels)));
}

void step(CGContextRef context, Reader& in)
{
    switch (in.byte() % 16) {
    case 0: { const double x = in.number(), y = in.number(); CGContextTranslateCTM(context, x, y); break; }
    case 1: { const double x = in.number(), y = in.number(); CGContextScaleCTM(context, x, y); break; }
    case 2: CGContextRotateCTM(context, in.number()); break;
    case 3: CGContextRotateCTM(context, in.number() * std::numbers::pi / 180); break;
    case 4: CGContextAddRect(context, in.rect()); break;
    case 5: CGContextAddEllipseInRect(context, in.rect()); break;
    case 6: CGContextClip(context); break;
    case 7: CGContextFillRect(context, in.rect()); break;
    case 8: CGContextFillEllipseInRect(context, in.rect()); break;
    case 9: CGContextClearRect(context, in.rect()); break;
    case 10: { const CGRect rect = in.rect(); CGContextDrawImage(context, rect, picture(in).get()); break; }
    case 11: CGContextSaveGState(context); break;
    case 12: CGContextRestoreGState(context); break;
    case 13: {
        const double r = in.number(), g = in.number(), b = in.number(), a = in.number();
        const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(r, g, b, a));
        CGContextSetFillColorWithColor(context, colour.get());
        break;
    }
    case 14: CGContextBeginPath(context); break;
    default: (void)CGContextGetClipBoundingBox(context); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in({data, size});
    const std::size_t width = 1 + in.byte() % 64, height = 1 + in.byte() % 64;
    // Rows padded now and then: the context must keep to its own row length.
    const std::size_t bytesPerRow = width * 4 + (in.byte() % 2) * 8;
    std::vector<std::uint8_t> pixels(bytesPerRow * height);
    const std::uint8_t alpha = in.byte(), seed = in.byte();
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) pixelFrom(alpha, std::uint8_t(seed + x + y), pixels.data() + y * bytesPerRow + x * 4);
    const CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    const CFRef<CGContext> context = CFRef<CGContext>::adopt(
        CGBitmapContextCreate(pixels.data(), width, height, 8, bytesPerRow, space.get(), kCGImageAlphaPremultipliedFirst));
    if (!context) std::abort();
    for (int i = 0; i < kMaxSteps && !in.empty(); ++i) step(context.get(), in);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels.data() + y * bytesPerRow + x * 4;
            if (p[1] > p[0] || p[2] > p[0] || p[3] > p[0]) std::abort();
        }
    return 0;
}
