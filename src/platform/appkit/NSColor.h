#pragma once
// A colour of calibrated RGB components, not premultiplied.

#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>

class NSColor {
public:
    static std::shared_ptr<NSColor> colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    CGFloat redComponent() const { return red_; }
    CGFloat greenComponent() const { return green_; }
    CGFloat blueComponent() const { return blue_; }
    CGFloat alphaComponent() const { return alpha_; }
    // The colour for drawing, owned by this object.
    CGColorRef CGColor() const;

    NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

private:
    CGFloat red_, green_, blue_, alpha_;
    CFRef<::CGColor> color_;
};
