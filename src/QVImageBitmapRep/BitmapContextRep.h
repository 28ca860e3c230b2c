#pragma once
// Owns one ARGB context with its pixel buffer: bounds-checked raw pixel access, the
// bitmap's size, replacement of the whole context, and a raster image of the content
// that is cached until the content changes. A const rep can be read and pictured but
// not drawn into: its cached snapshot is the only state a const operation updates.

#include "BMTypes.h"
#include "MallocBuffer.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <functional>
#include <memory>

class ARGBContext;

// Names the one setContext that takes over the pixel buffer of a bare context: from
// the call on, the rep frees that buffer with free(), so nobody else may. The tag must
// be spelt out (it has no implicit construction), so a context that still has another
// owner of its buffer, such as an ARGBContext's, cannot be handed over by accident.
struct TakeOverBuffer {
    explicit TakeOverBuffer() = default;
};
inline constexpr TakeOverBuffer takeOverBuffer{};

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

    // The held context, borrowed: valid only while the rep holds it. Whoever draws
    // into it calls setNeedsUpdate(true) afterwards. A rep that still reads the
    // picture it was made from takes its own copy here, before it can be drawn into,
    // so the context may be another than before the call; the cached snapshot is let
    // go when nobody else holds it, so that the drawing need not first give it a copy
    // of the pixels (a new snapshot costs no copy).
    CGContextRef context()
    {
        if (picture_) ownPixels();
        dropUnsharedSnapshot();
        return context_.get();
    }
    // The same context seen through a const rep: for identity only, not for drawing.
    const CGContext* context() const { return context_.get(); }
    // The everyday hand-over: the rep takes one reference to the context and takes
    // its buffer over from `newContext`, which keeps only its own reference; the old
    // context is released and its buffer freed. The held context itself changes
    // nothing at all. An empty `newContext` leaves the rep without a context.
    void setContext(ARGBContext&& newContext);
    // Takes one reference to a bare `newContext` and takes over its pixel buffer,
    // which the rep frees with free() when it lets go; the caller keeps and releases
    // its own reference. Otherwise as above; null leaves the rep without a context.
    void setContext(TakeOverBuffer, CGContextRef newContext);
    // As setContext(ARGBContext&&), but the buffer the rep lets go of is handed back
    // instead of freed, under a context of its own of the same size with a fresh
    // drawing state, for a caller that overwrites every pixel of it: memory in use
    // costs no page faults, where fresh memory from the system comes cleared by it
    // first. Empty when the rep had no buffer of its own (none, or a picture's pixels
    // still read in place). A snapshot still reading the buffer gets its copy first.
    ARGBContext exchangeContext(ARGBContext&& newContext);
    BMPoint bitmapSize() const;
    // Keeps only the `width` × `height` pixels whose top-left pixel is (left, top),
    // counted from the top row, in the rep's own buffer: the rows move up in place and
    // the memory after them is given back. False, with nothing changed, when the rep
    // still reads a picture's pixels or the rectangle is not inside the bitmap; a
    // snapshot that shares the buffer gets its own copy first.
    bool cropInPlace(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height);
    // The exact 2:1 reduction to half the width and height (both even), made in the
    // rep's own buffer, whose memory after the new pixels is given back: no fresh
    // memory to fault in. The bytes are those of drawing the snapshot into a canvas of
    // half the size. False, with nothing changed, for any other size, for a rep that
    // still reads a picture's pixels, or while someone else holds the snapshot (which
    // would need a copy first).
    bool reduceByTwoInPlace();
    void setNeedsUpdate(bool flag) { needsUpdate_ = flag; }
    // Raw pixel: R, G, B, A with the colours premultiplied exactly as stored. Points
    // outside the bitmap raise "Point must be within bitmap." (x tested first).
    void getRawPixel(std::uint8_t dest[4], BMPoint atPoint) const;
    void setRawPixel(const std::uint8_t source[4], BMPoint atPoint);
    // A snapshot of the content, made only when the content changed since the last:
    // repeated calls without a change give the same raster image. Const because the
    // snapshot is a cache of the content; like the rest of the rep it is meant for one
    // thread and is not guarded.
    CFRef<::CGImage> CGImage() const;

    bool needsUpdate() const { return needsUpdate_; }

protected:
    // The steps of the two factories, shared with the derived reps' factories.
    void initialiseWithImage(const NSImage* image);
    // The picture's own raster image, held rather than copied until the rep is first
    // written; no context for null.
    void initialiseWithRasterImage(CFRef<::CGImage> picture);
    // The same pixels as `source`, which has a bitmap: the picture a rep made from one
    // still holds is held too, any other bitmap is copied.
    void initialiseAsCopyOf(const BitmapContextRep& source);
    void initialiseWithSize(BMPoint size);
    // Calls `rewrite(in, out, width)` for every row, top first: `in` holds the row's
    // pixels and `out` takes their new values. They are the same memory, except in a
    // rep that still reads its picture's pixels: there the new values go straight into
    // a buffer of the rep's own, instead of copying the picture first and rewriting
    // the copy. Marks the snapshot out of date.
    using RowRewrite = std::function<void(const std::uint8_t* in, std::uint8_t* out, std::size_t width)>;
    void rewriteRows(const RowRewrite& rewrite);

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
    bool borrowPixels(CFRef<::CGImage> picture);
    // After the pixels were made `width` × `height` at the front of the rep's own
    // buffer: the memory after them goes back, and a context of that size takes over.
    void keepFrontOfBuffer(std::int64_t width, std::int64_t height);
    void ownPixels();
    void dropUnsharedSnapshot();
    const std::uint8_t* pixelsForReading() const;

    CFRef<CGContext> context_;
    mutable CFRef<::CGImage> lastImage_;  // the snapshot cache, kept by CGImage()
    MallocBuffer bitmapData_;             // the buffer of context_, unless picture_ is set
    // While set, context_ reads the pixels of this raster image, which never change:
    // the rep made from a picture holds it instead of a copy until anything could
    // write through the context, and then takes a buffer of its own (ownPixels).
    CFRef<::CGImage> picture_;
    mutable bool needsUpdate_ = false;    // lastImage_ may be out of date
};
