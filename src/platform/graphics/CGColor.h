#pragma once
// Fill colours: device RGB components from 0 to 1, not premultiplied.

#include "CFBase.h"
#include "CGGeometry.h"

// Opaque, like CGImage; the base is visible so that CFRef can hold one.
struct CGColor : CFObject {
protected:
    CGColor() = default;
};
using CGColorRef = CGColor*;

// A new colour; components outside 0 to 1 (or not a number) are clamped into it.
CGColorRef CGColorCreateDeviceRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
// The four components red, green, blue, alpha, straight (not premultiplied).
void CGColorGetComponents(CGColorRef color, CGFloat components[4]);
CGColorRef CGColorRetain(CGColorRef color);
void CGColorRelease(CGColorRef color);
