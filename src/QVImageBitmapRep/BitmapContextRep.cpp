#include "BitmapContextRep.h"

#include "ARGBContext.h"
#include "CGContextCreator.h"
#include "CGImageContainer.h"
#include "OSCommonImage.h"
#include "platform/foundation/NSAssertionHandler.h"

#include <cstddef>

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
    bitmapData_.reset();
}

void BitmapContextRep::initialiseWithImage(const NSImage* image)
{
    const CFRef<::CGImage> picture = CGImageFromQVImage(image);
    ARGBContext made = CGContextCreator::newARGBBitmapContextWithImage(picture.get());
    setContext(std::move(made));
    lastImage_ = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(context_.get()));
    needsUpdate_ = false;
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
    const std::uint8_t* argb = bitmapData_.get() + static_cast<std::size_t>((atPoint.y * size.x + atPoint.x) * 4);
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
    if (needsUpdate_ || (!lastImage_ && context_)) {
        lastImage_.reset();
        lastImage_ = CFRef<::CGImage>::adopt(CGBitmapContextCreateImage(context_.get()));
        needsUpdate_ = false;
    }
    return CGImageReturnAutoreleased(lastImage_.get());
}
