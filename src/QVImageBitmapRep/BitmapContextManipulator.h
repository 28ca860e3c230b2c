#pragma once
// Base of the manipulators: works on a bitmap context rep only through the rep's own
// operations, which it offers itself and hands on unchanged. Constness reaches
// through: a const manipulator sees its rep as const.

#include "ARGBContext.h"
#include "BitmapContextRep.h"

class BitmapContextManipulator {
public:
    // `rep` is not owned: the rep owns the list that owns the manipulator.
    explicit BitmapContextManipulator(BitmapContextRep* rep) : bitmapContext_(rep) {}
    virtual ~BitmapContextManipulator() = default;

    BitmapContextRep* bitmapContext() { return bitmapContext_; }
    const BitmapContextRep* bitmapContext() const { return bitmapContext_; }
    void setBitmapContext(BitmapContextRep* rep) { bitmapContext_ = rep; }

    CGContextRef context() { return bitmapContext_->context(); }
    const CGContext* context() const { return rep().context(); }
    void setContext(ARGBContext&& newContext) { bitmapContext_->setContext(std::move(newContext)); }
    void setContext(TakeOverBuffer tag, CGContextRef newContext) { bitmapContext_->setContext(tag, newContext); }
    ARGBContext exchangeContext(ARGBContext&& newContext)
    {
        return bitmapContext_->exchangeContext(std::move(newContext));
    }
    BMPoint bitmapSize() const { return rep().bitmapSize(); }
    bool cropInPlace(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
    {
        return bitmapContext_->cropInPlace(left, top, width, height);
    }
    bool reduceByTwoInPlace() { return bitmapContext_->reduceByTwoInPlace(); }
    void setNeedsUpdate(bool flag) { bitmapContext_->setNeedsUpdate(flag); }
    void getRawPixel(std::uint8_t dest[4], BMPoint atPoint) const { rep().getRawPixel(dest, atPoint); }
    void setRawPixel(const std::uint8_t source[4], BMPoint atPoint) { bitmapContext_->setRawPixel(source, atPoint); }
    CFRef<::CGImage> CGImage() const { return rep().CGImage(); }

private:
    const BitmapContextRep& rep() const { return *bitmapContext_; }

    BitmapContextRep* bitmapContext_;
};
