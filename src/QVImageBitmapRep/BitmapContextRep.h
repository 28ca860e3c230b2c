#pragma once
// Owns one ARGB context with its pixel buffer: bounds-checked raw pixel access, the
// bitmap's size, replacement of the whole context, and a raster image of the content
// that is cached until the content changes.

#include "BMTypes.h"
#include "MallocBuffer.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <memory>

class ARGBContext;

class BitmapContextRep {
public:
    // A rep holding the picture; when the picture cannot be converted the rep holds
    // no context (size 0 × 0). Never null.
    static std::shared_ptr<BitmapContextRep> initWithImage(const NSImage* image);
    // A rep with a transparent bitmap of that size; null for a side of 0 (a size the
    // context creator refuses gives a rep without a context).
    static std::shared_ptr<BitmapContextRep> initWithSize(BMPoint size);

    // A rep without a context.
    BitmapContextRep() = default;
    BitmapContextRep(const BitmapContextRep&) = delete;
    BitmapContextRep& operator=(const BitmapContextRep&) = delete;
    virtual ~BitmapContextRep();

    // The held context, borrowed: valid only while the rep holds it.
    CGContextRef context() const { return context_.get(); }
    // Takes one reference to `newContext` and takes over its pixel buffer, which it
    // frees when it lets go; the old context is released and its buffer freed. The
    // held context itself changes nothing at all. Null leaves the rep without a context.
    void setContext(CGContextRef newContext);
    // The same hand-over for a context the caller owns with its buffer.
    void setContext(ARGBContext&& newContext);
    BMPoint bitmapSize() const;
    void setNeedsUpdate(bool flag) { needsUpdate_ = flag; }
    // Raw pixel: R, G, B, A with the colours premultiplied exactly as stored. Points
    // outside the bitmap raise "Point must be within bitmap." (x tested first).
    void getRawPixel(std::uint8_t dest[4], BMPoint atPoint) const;
    void setRawPixel(const std::uint8_t source[4], BMPoint atPoint);
    // A snapshot of the content, made only when the content changed since the last.
    CFRef<::CGImage> CGImage();

    bool needsUpdate() const { return needsUpdate_; }

protected:
    // The steps of the two factories, shared with the derived reps' factories.
    void initialiseWithImage(const NSImage* image);
    void initialiseWithSize(BMPoint size);

    template <class Rep>
    static std::shared_ptr<Rep> makeWithImage(const NSImage* image)
    {
        auto rep = std::make_shared<Rep>();
        rep->initialiseWithImage(image);
        return rep;
    }
    template <class Rep>
    static std::shared_ptr<Rep> makeWithSize(BMPoint size)
    {
        if (size.x == 0 || size.y == 0) return nullptr;
        auto rep = std::make_shared<Rep>();
        rep->initialiseWithSize(size);
        return rep;
    }

private:
    void adoptContext(CFRef<CGContext> context);

    CFRef<CGContext> context_;
    CFRef<::CGImage> lastImage_;
    MallocBuffer bitmapData_;  // the buffer of context_
    bool needsUpdate_ = false;
};
