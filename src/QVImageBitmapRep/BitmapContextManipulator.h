#pragma once
// Base of the manipulators: works on a bitmap context rep only through the rep's own
// operations, which it offers itself and hands on unchanged.

#include "ARGBContext.h"
#include "BitmapContextRep.h"

class BitmapContextManipulator {
public:
    // `rep` is not owned: the rep owns the list that owns the manipulator.
    explicit BitmapContextManipulator(BitmapContextRep* rep) : bitmapContext_(rep) {}
    virtual ~BitmapContextManipulator() = default;

    BitmapContextRep* bitmapContext() const { return bitmapContext_; }
    void setBitmapContext(BitmapContextRep* rep) { bitmapContext_ = rep; }

    CGContextRef context() const { return bitmapContext_->context(); }
    void setContext(CGContextRef newContext) { bitmapContext_->setContext(newContext); }
    void setContext(ARGBContext&& newContext) { bitmapContext_->setContext(std::move(newContext)); }
    BMPoint bitmapSize() const { return bitmapContext_->bitmapSize(); }
    void setNeedsUpdate(bool flag) { bitmapContext_->setNeedsUpdate(flag); }
    void getRawPixel(std::uint8_t dest[4], BMPoint atPoint) const { bitmapContext_->getRawPixel(dest, atPoint); }
    void setRawPixel(const std::uint8_t source[4], BMPoint atPoint) { bitmapContext_->setRawPixel(source, atPoint); }
    CFRef<::CGImage> CGImage() { return bitmapContext_->CGImage(); }

private:
    BitmapContextRep* bitmapContext_;
};
