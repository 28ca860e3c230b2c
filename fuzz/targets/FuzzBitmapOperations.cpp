// A picture from the fuzzer made into an image bitmap rep, then a short run of the
// library's operations with arguments from the fuzzer: ordinary values, and NaN,
// infinities, negatives and sizes past the ARGB limits. A precondition failure is the
// library's answer to some of them and ends the run; anything else that goes wrong
// (a crash, a sanitizer report, a bitmap beyond the limits, a size other than the one
// asked for) is a fault. The bitmap the run ends with is written as PNG, under a
// filter choice and deflate level from the fuzzer, and must read back exactly.

#include "FuzzByteReader.h"
#include "FuzzFormats.h"
#include "QVImageBitmapRep/NSImage+QVImageBitmapRep.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGPixelLimits.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/PNGEncoderSettings_p.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

namespace {

// Operations run per input; enough to chain a resize, a turn and a crop.
constexpr int kMaxOperations = 8;
// Results within the ARGB limits but above this are legal and merely slow, so the run
// skips them; results beyond the limits are always tried, since they must be refused
// before anything is allocated.
constexpr double kMaxFuzzPixels = 1024.0 * 1024.0;
constexpr double kMaxInputPixels = 512.0 * 512.0;

[[noreturn]] void fail() { std::abort(); }

class ArgumentReader : public qvfuzz::ByteReader {
public:
    using ByteReader::ByteReader;
    // Bytes from 0xF0 pick a hostile value; the others an ordinary one, -30 to 329.5.
    double number()
    {
        static constexpr double inf = std::numeric_limits<double>::infinity();
        static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        static constexpr double hostile[16] = {nan,  inf,    -inf,  -1,          -1e300, 1e300, 2147483648.0, 4.6e18,
                                               23171, -0.0, 5e-324, 46341, 536870912.0, 1e9,    0.49999999999, -0.5};
        const std::uint8_t b = byte();
        return b >= 0xF0 ? hostile[b - 0xF0] : (b - 20) * 1.5;
    }
    std::int64_t integer()
    {
        static constexpr std::int64_t hostile[16] = {std::numeric_limits<std::int64_t>::min(),
                                                     std::numeric_limits<std::int64_t>::max(),
                                                     -1, 0, std::int64_t{1} << 31, std::int64_t{1} << 62, 23171, 46341,
                                                     std::int64_t{1} << 29, 1, 1000000000, -1000000000, 65536, 32768,
                                                     100000, std::int64_t{1} << 32};
        const std::uint8_t b = byte();
        return b >= 0xF0 ? hostile[b - 0xF0] : b - 8;
    }
    CGRect rect()
    {
        const double x = number(), y = number(), w = number(), h = number();
        return CGRectMake(x, y, w, h);
    }

};

// True when a w × h result is within the limits but too big to be worth the time.
bool legalButLarge(double w, double h)
{
    const double rw = std::round(w), rh = std::round(h);
    if (!(rw >= 1 && rh >= 1)) return false;
    return CGBitmapSizeIsValid(static_cast<std::size_t>(std::min(rw, 1e12)), static_cast<std::size_t>(std::min(rh, 1e12))) &&
           rw * rh > kMaxFuzzPixels;
}

void checkBitmap(const QVImageBitmapRep& rep)
{
    const BMPoint size = rep.bitmapSize();
    if (size.x == 0 && size.y == 0) return;  // a rep without a bitmap
    if (size.x <= 0 || size.y <= 0 ||
        !CGBitmapSizeIsValid(static_cast<std::size_t>(size.x), static_cast<std::size_t>(size.y)))
        fail();
    std::uint8_t corner[4];
    rep.getRawPixel(corner, BMPointMake(size.x - 1, size.y - 1));
}

void checkImage(CGImageRef image)
{
    if (image && !CGBitmapSizeIsValid(CGImageGetWidth(image), CGImageGetHeight(image))) fail();
}

void resizeTo(QVImageBitmapRep& rep, int kind, BMPoint size)
{
    if (legalButLarge(static_cast<double>(size.x), static_cast<double>(size.y))) return;
    if (kind == 0) rep.setSize(size);
    if (kind == 1) rep.setSizeFittingFrame(size);
    if (kind == 2) rep.setSizeFillingFrame(size);
    // A bitmap that is made at all has the size asked for.
    const BMPoint now = rep.bitmapSize();
    if (now.x != 0 && !(now.x == size.x && now.y == size.y)) fail();
}

void turn(std::shared_ptr<QVImageBitmapRep>& rep, bool inPlace, double angle)
{
    const BMPoint size = rep->bitmapSize();
    const auto side = static_cast<double>(size.x + size.y);
    if (side * side > kMaxFuzzPixels) return;
    if (inPlace)
        rep->rotate(angle);
    else
        checkImage(rep->imageByRotating(angle).get());
}

void drawEllipse(QVImageBitmapRep& rep, ArgumentReader& in)
{
    const CGRect frame = in.rect();
    const double r = in.number(), g = in.number(), b = in.number(), a = in.number();
    const CFRef<CGColor> colour = CFRef<CGColor>::adopt(CGColorCreateDeviceRGB(r, g, b, a));
    rep.drawEllipseInFrame(frame, colour.get());
}

void pictureConvenience(QVImageBitmapRep& rep, int kind, ArgumentReader& in)
{
    const std::shared_ptr<NSImage> picture = rep.image();
    const double w = in.number(), h = in.number();
    if (!picture || legalButLarge(w, h)) return;
    const std::shared_ptr<NSImage> result = kind == 0   ? imageByScalingToSize(*picture, CGSizeMake(w, h))
                                            : kind == 1 ? imageFittingFrame(*picture, CGSizeMake(w, h))
                                                        : imageFillingFrame(*picture, CGSizeMake(w, h));
    if (result) checkImage(result->CGImageForProposedRect(nullptr, nullptr, nullptr).get());
}

void cropOrCut(QVImageBitmapRep& rep, int kind, const CGRect& frame)
{
    if (legalButLarge(frame.size.width, frame.size.height)) return;
    if (kind == 0) rep.cropFrame(frame);
    if (kind == 1) rep.cropTopFrame(frame);
    if (kind == 2) rep.cropTopEllipse(frame);
    if (kind == 3) checkImage(rep.croppedImageWithFrame(frame).get());
}

void runOperation(std::shared_ptr<QVImageBitmapRep>& rep, int op, ArgumentReader& in)
{
    switch (op) {
    case 0: case 1: case 2: {
        const std::int64_t w = in.integer(), h = in.integer();
        resizeTo(*rep, op, BMPointMake(w, h));
        break;
    }
    case 3: case 4: case 5: case 6: cropOrCut(*rep, op - 3, in.rect()); break;
    case 7: turn(rep, true, in.number()); break;
    case 8: turn(rep, false, in.number()); break;
    case 9: {
        const CFRef<CGImage> self = rep->CGImage();
        rep->drawImage(self.get(), in.rect());
        break;
    }
    case 10: drawEllipse(*rep, in); break;
    case 11: rep->invertColors(); break;
    case 12: rep->setQuality(in.number()); break;
    case 13: rep->setBrightness(in.number()); break;
    case 14: {
        const std::int64_t x = in.integer(), y = in.integer();
        const BMPixel pixel = rep->getPixelAtPoint(BMPointMake(x, y));
        if (!(pixel.alpha >= 0 && pixel.alpha <= 1)) fail();
        break;
    }
    case 15: {
        const double r = in.number(), g = in.number(), b = in.number(), a = in.number();
        const std::int64_t x = in.integer(), y = in.integer();
        rep->setPixel(BMPixelMake(r, g, b, a), BMPointMake(x, y));
        break;
    }
    case 16: {
        const std::uint8_t raw[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
        const std::int64_t x = in.integer(), y = in.integer();
        rep->setRawPixel(raw, BMPointMake(x, y));
        break;
    }
    case 17: if (auto copy = rep->copyWithZone()) rep = std::move(copy); break;
    case 18: if (auto picture = rep->image()) rep = QVImageBitmapRep::initWithImage(picture.get()); break;
    case 19: {
        const double w = in.number(), h = in.number();
        if (legalButLarge(w, h)) break;
        if (auto fresh = QVImageBitmapRep::imageBitmapRepWithCGSize(CGSizeMake(w, h))) rep = std::move(fresh);
        break;
    }
    default: pictureConvenience(*rep, op - 20, in); break;
    }
}

// Any premultiplied bitmap the operations leave comes back from a PNG file unchanged:
// straight alpha with exact rounding survives the trip, whatever the filters.
void checkPNGRoundTrip(const QVImageBitmapRep& rep, std::uint8_t choice)
{
    const BMPoint size = rep.bitmapSize();
    if (size.x <= 0 || size.y <= 0 || static_cast<double>(size.x) * static_cast<double>(size.y) > kMaxInputPixels) return;
    const CFRef<CGImage> image = rep.CGImage();
    if (!image) return;
    // setRawPixel may store a colour above its alpha, which is no premultiplied pixel
    // and has no straight form to write.
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image.get());
    for (std::size_t i = 0; i < CGImageGetWidth(image.get()) * CGImageGetHeight(image.get()) * 4; i += 4)
        if (argb[i + 1] > argb[i] || argb[i + 2] > argb[i] || argb[i + 3] > argb[i]) return;
    const imageio::PNGEncoderSettings settings{choice >> 5, (choice & 31u) ? choice & 31u : imageio::kAllPNGFilters};
    const std::vector<std::uint8_t> file = imageio::encodePNGWithSettings(image.get(), settings);
    if (file.empty()) fail();
    CGImageSourceRef source = CGImageSourceCreateWithData(file);
    const CFRef<CGImage> back = CFRef<CGImage>::adopt(CGImageSourceCreateImageAtIndex(source, 0));
    CGImageSourceRelease(source);
    const std::size_t w = CGImageGetWidth(image.get()), h = CGImageGetHeight(image.get());
    if (!back || CGImageGetWidth(back.get()) != w || CGImageGetHeight(back.get()) != h ||
        std::memcmp(CGImageGetPremultipliedARGBData(back.get()), CGImageGetPremultipliedARGBData(image.get()), w * h * 4) != 0)
        fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::size_t pictureLength = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const auto picture = NSImage::initWithData(NSData(std::vector<std::uint8_t>(data + 2, data + 2 + pictureLength)));
    auto rep = QVImageBitmapRep::initWithImage(picture.get());
    if (!rep) fail();
    const BMPoint start = rep->bitmapSize();
    if (static_cast<double>(start.x) * static_cast<double>(start.y) > kMaxInputPixels) return 0;
    ArgumentReader in(std::span<const std::uint8_t>(data + 2 + pictureLength, size - 2 - pictureLength));
    try {
        for (int i = 0; i < kMaxOperations && !in.empty(); ++i) {
            runOperation(rep, in.byte() % qvfuzz::kBitmapOperationCount, in);
            checkBitmap(*rep);
        }
        checkPNGRoundTrip(*rep, in.byte());
    } catch (const NSInternalInconsistencyException&) {
        // The library's refusal of an argument outside an operation's range.
    }
    return 0;
}
