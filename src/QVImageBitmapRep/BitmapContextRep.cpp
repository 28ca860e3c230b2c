#include "BitmapContextRep.h"

#include "ARGBContext.h"
#include "CGContextCreator.h"
#include "CGImageContainer.h"
#include "OSCommonImage.h"
#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/kernels/MoveKernels_p.h"
#include "platform/graphics/raster/LastLevelCache_p.h"
#include "platform/graphics/raster/Resample_p.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* kPointOutside = "Point must be within bitmap.";
}

std::shared_ptr<BitmapContextRep> BitmapContextRep::initWithImage(const NSImage* image)
{
    return makeWithImage<BitmapContextRep>(image);
}

std::shared_ptr<BitmapContextRep> BitmapContextRep::initWithSize(BMPoint size)
{
    return makeWithSize<BitmapContextRep>(size);
}

BitmapContextRep::~BitmapContextRep()
{
    // The snapshot first, so that one nobody else holds goes without taking a copy of
    // the pixels; then the context, so that nothing can still draw into the buffer
    // when it is freed.
    lastImage_.reset();
    context_.reset();
    picture_.reset();
    bitmapData_.reset();
}

void BitmapContextRep::initialiseWithImage(const NSImage* image)
{
    initialiseWithRasterImage(CGImageFromQVImage(image));
}

void BitmapContextRep::initialiseWithRasterImage(CFRef<::CGImage> picture)
{
    if (picture && borrowPixels(picture)) return;
    ARGBContext made = CGContextCreator::newARGBBitmapContextWithImage(picture.get());
    setContext(std::move(made));
    lastImage_ = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(context_.get()));
    needsUpdate_ = false;
}

// A context over the picture's own pixels, for reading only: the picture is the
// snapshot, and nothing is copied until the rep is about to be written. The pixels of
// a snapshot still sharing a context's buffer are settled first, so that they stay
// where the context reads them.
bool BitmapContextRep::borrowPixels(CFRef<::CGImage> picture)
{
    CGImageSettlePixels(picture.get());
    const std::size_t width = CGImageGetWidth(picture.get()), height = CGImageGetHeight(picture.get());
    const CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    auto* pixels = const_cast<std::uint8_t*>(CGImageGetPremultipliedARGBData(picture.get()));
    CFRef<CGContext> context = CFRef<CGContext>::adopt(
        CGBitmapContextCreate(pixels, width, height, 8, width * 4, space.get(), kCGImageAlphaPremultipliedFirst));
    if (!context) return false;
    adoptContext(nullptr);
    context_ = std::move(context);
    picture_ = picture;
    lastImage_ = std::move(picture);
    needsUpdate_ = false;
    return true;
}

// The copy the rep would have made at the start, made on the first call that could
// write: the content is the same, so the picture stays the snapshot.
void BitmapContextRep::ownPixels()
{
    const CFRef<::CGImage> picture = picture_;
    const bool stale = needsUpdate_;
    setContext(CGContextCreator::newARGBBitmapContextWithImage(picture.get()));
    if (!context_) return;
    lastImage_ = picture;
    needsUpdate_ = stale;
}

void BitmapContextRep::rewriteRows(const RowRewrite& rewrite)
{
    const BMPoint size = bitmapSize();
    if (size.x <= 0 || size.y <= 0) return;
    const auto width = static_cast<std::size_t>(size.x);
    if (picture_) {
        ARGBContext made = CGContextCreator::newARGBBitmapContextToOverwrite(
            CGSizeMake(static_cast<CGFloat>(size.x), static_cast<CGFloat>(size.y)));
        if (!made) return;  // the picture stays, unchanged
        const std::uint8_t* in = CGImageGetPremultipliedARGBData(picture_.get());
        auto* out = static_cast<std::uint8_t*>(CGBitmapContextGetData(made.get()));
        for (std::size_t y = 0; y < static_cast<std::size_t>(size.y); ++y)
            rewrite(in + y * width * 4, out + y * width * 4, width);
        setContext(std::move(made));  // the snapshot is made when asked for
        return;
    }
    auto* rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(context()));
    if (!rows) return;
    const std::size_t bytesPerRow = CGBitmapContextGetBytesPerRow(context_.get());
    for (std::size_t y = 0; y < static_cast<std::size_t>(size.y); ++y) rewrite(rows + y * bytesPerRow, rows + y * bytesPerRow, width);
    needsUpdate_ = true;
}

bool BitmapContextRep::cropInPlace(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
{
    const BMPoint size = bitmapSize();
    if (picture_ || !context_ || !bitmapData_ || left < 0 || top < 0 || width < 1 || height < 1 ||
        width > size.x - left || height > size.y - top)
        return false;
    dropUnsharedSnapshot();
    // Through the context, which first gives any snapshot still reading the buffer a copy.
    auto* rows = static_cast<std::uint8_t*>(CGBitmapContextGetData(context_.get()));
    const std::size_t oldStride = CGBitmapContextGetBytesPerRow(context_.get());
    const auto newStride = static_cast<std::size_t>(width) * 4;
    // Row y lands at or before where row y + 1 is read from: moved in order, none is
    // overwritten before it has moved. Rows read and written beyond what the cache
    // holds go around it: each line written would otherwise be read first, a third of
    // the traffic.
    const std::size_t kept = newStride * static_cast<std::size_t>(height);
    const Stores stores = 2 * kept > lastLevelCacheBytes() ? Stores::Streamed : Stores::Cached;
    for (std::int64_t y = 0; y < height; ++y)
        moveBytesForward(rows + static_cast<std::size_t>(y + top) * oldStride + static_cast<std::size_t>(left) * 4,
                         rows + static_cast<std::size_t>(y) * newStride, newStride, stores);
    if (stores == Stores::Streamed) finishStreamedStores();
    keepFrontOfBuffer(width, height);
    return true;
}

bool BitmapContextRep::reduceByTwoInPlace()
{
    const BMPoint size = bitmapSize();
    if (picture_ || !context_ || !bitmapData_ || size.x < 4 || size.y < 4 || size.x % 2 != 0 || size.y % 2 != 0)
        return false;
    dropUnsharedSnapshot();
    // A snapshot held elsewhere is drawn from where it lies; reducing in place would
    // first give it a copy of every pixel.
    if (lastImage_) return false;
    if (CGBitmapContextGetBytesPerRow(context_.get()) != static_cast<std::size_t>(size.x) * 4) return false;
    auto* pixels = static_cast<std::uint8_t*>(CGBitmapContextGetData(context_.get()));
    if (!::reduceByTwoInPlace(pixels, size.x, size.y)) return false;
    keepFrontOfBuffer(size.x / 2, size.y / 2);
    return true;
}

void BitmapContextRep::keepFrontOfBuffer(std::int64_t width, std::int64_t height)
{
    const auto stride = static_cast<std::size_t>(width) * 4;
    lastImage_.reset();
    context_.reset();
    std::uint8_t* buffer = bitmapData_.release();
    // A smaller block from realloc; where it gives none, the larger one serves.
    if (void* shrunk = std::realloc(buffer, stride * static_cast<std::size_t>(height)))
        buffer = static_cast<std::uint8_t*>(shrunk);
    bitmapData_.reset(buffer);
    const CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    context_ = CFRef<CGContext>::adopt(CGBitmapContextCreate(buffer, static_cast<std::size_t>(width),
                                                             static_cast<std::size_t>(height), 8, stride, space.get(),
                                                             kCGImageAlphaPremultipliedFirst));
    if (!context_) bitmapData_.reset();  // a smaller bitmap of a valid one is valid: not reached
    needsUpdate_ = true;
}

void BitmapContextRep::initialiseAsCopyOf(const BitmapContextRep& source)
{
    if (source.picture_) {
        initialiseWithRasterImage(source.picture_);
        return;
    }
    // Drawing the picture unscaled over a new transparent bitmap leaves exactly its
    // bytes, so they are copied straight from the source's buffer into one not cleared.
    const BMPoint size = source.bitmapSize();
    ARGBContext made = CGContextCreator::newARGBBitmapContextToOverwrite(
        CGSizeMake(static_cast<CGFloat>(size.x), static_cast<CGFloat>(size.y)));
    if (made) std::memcpy(CGBitmapContextGetData(made.get()), source.pixelsForReading(),
                          static_cast<std::size_t>(size.x * size.y) * 4);
    setContext(std::move(made));  // marked out of date: the snapshot is made when asked for
}

const std::uint8_t* BitmapContextRep::pixelsForReading() const
{
    return picture_ ? CGImageGetPremultipliedARGBData(picture_.get()) : bitmapData_.get();
}

void BitmapContextRep::initialiseWithSize(BMPoint size)
{
    ARGBContext made = CGContextCreator::newARGBBitmapContextWithSize(
        CGSizeMake(static_cast<CGFloat>(size.x), static_cast<CGFloat>(size.y)));
    setContext(std::move(made));
    lastImage_ = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(context_.get()));
    needsUpdate_ = false;
}

void BitmapContextRep::adoptContext(CFRef<CGContext> context)
{
    // The old snapshot is out of date: let go first, it needs no copy of the pixels
    // unless someone else still holds it. The old buffer goes right after its
    // context, before the new one is taken over.
    lastImage_.reset();
    context_.reset();
    picture_.reset();
    bitmapData_.reset();
    bitmapData_.reset(static_cast<std::uint8_t*>(CGBitmapContextGetData(context.get())));
    context_ = std::move(context);
    needsUpdate_ = true;
}

void BitmapContextRep::setContext(TakeOverBuffer, CGContextRef newContext)
{
    if (newContext == context_.get()) return;
    adoptContext(CFRef<CGContext>::retain(newContext));
}

void BitmapContextRep::setContext(ARGBContext&& newContext)
{
    if (newContext.get() == context_.get()) return;
    adoptContext(CFRef<CGContext>::retain(newContext.get()));
    newContext.disownBuffer();
}

ARGBContext BitmapContextRep::exchangeContext(ARGBContext&& newContext)
{
    if (!context_ || picture_ || !bitmapData_ || newContext.get() == context_.get()) {
        setContext(std::move(newContext));
        return {};
    }
    const std::size_t width = CGBitmapContextGetWidth(context_.get());
    const std::size_t height = CGBitmapContextGetHeight(context_.get());
    const std::size_t bytesPerRow = CGBitmapContextGetBytesPerRow(context_.get());
    // As adoptContext lets go of the old context, but the buffer is kept.
    lastImage_.reset();
    context_.reset();
    MallocBuffer old(bitmapData_.release());
    adoptContext(CFRef<CGContext>::retain(newContext.get()));
    newContext.disownBuffer();
    const CFRef<CGColorSpace> space = CFRef<CGColorSpace>::adopt(CGColorSpaceCreateDeviceRGB());
    CFRef<CGContext> fresh = CFRef<CGContext>::adopt(
        CGBitmapContextCreate(old.get(), width, height, 8, bytesPerRow, space.get(), kCGImageAlphaPremultipliedFirst));
    if (!fresh) return {};  // the layout was a valid context's a moment ago: not reached
    return ARGBContext(std::move(old), std::move(fresh));
}

BMPoint BitmapContextRep::bitmapSize() const
{
    return {static_cast<std::int64_t>(CGBitmapContextGetWidth(context_.get())),
            static_cast<std::int64_t>(CGBitmapContextGetHeight(context_.get()))};
}

void BitmapContextRep::getRawPixel(std::uint8_t dest[4], BMPoint atPoint) const
{
    const BMPoint size = bitmapSize();
    NSAssert(atPoint.x >= 0 && atPoint.x < size.x, "getRawPixel:atPoint:", kPointOutside);
    NSAssert(atPoint.y >= 0 && atPoint.y < size.y, "getRawPixel:atPoint:", kPointOutside);
    const std::uint8_t* argb = pixelsForReading() + static_cast<std::size_t>((atPoint.y * size.x + atPoint.x) * 4);
    dest[0] = argb[1];
    dest[1] = argb[2];
    dest[2] = argb[3];
    dest[3] = argb[0];
}

void BitmapContextRep::setRawPixel(const std::uint8_t source[4], BMPoint atPoint)
{
    const BMPoint size = bitmapSize();
    NSAssert(atPoint.x >= 0 && atPoint.x < size.x, "setRawPixel:atPoint:", kPointOutside);
    NSAssert(atPoint.y >= 0 && atPoint.y < size.y, "setRawPixel:atPoint:", kPointOutside);
    // Through the context, which first gives a snapshot still reading the buffer a copy.
    auto* base = static_cast<std::uint8_t*>(CGBitmapContextGetData(context()));
    if (!base) return;  // the rep's own copy of a picture could not be made
    std::uint8_t* argb = base + static_cast<std::size_t>((atPoint.y * size.x + atPoint.x) * 4);
    argb[0] = source[3];
    argb[1] = source[0];
    argb[2] = source[1];
    argb[3] = source[2];
    needsUpdate_ = true;
}

void BitmapContextRep::dropUnsharedSnapshot()
{
    if (lastImage_ && lastImage_->retainCount == 1) lastImage_.reset();
}

CFRef<::CGImage> BitmapContextRep::CGImage() const
{
    if (picture_ && (needsUpdate_ || !lastImage_)) {
        lastImage_ = picture_;  // nothing could have written the picture's pixels
        needsUpdate_ = false;
    }
    if (needsUpdate_ || (!lastImage_ && context_)) {
        lastImage_.reset();
        lastImage_ = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(context_.get()));
        needsUpdate_ = false;
    }
    return CGImageReturnAutoreleased(lastImage_.get());
}
