#include "platform/appkit/NSColor.h"

std::shared_ptr<NSColor> NSColor::colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return std::make_shared<NSColor>(red, green, blue, alpha);
}

// The components are kept as given; only the drawing colour is clamped into range.
NSColor::NSColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : red_(red),
      green_(green),
      blue_(blue),
      alpha_(alpha),
      color_(CFRef<::CGColor>::adopt(CGColorCreateDeviceRGB(red, green, blue, alpha)))
{
}

CGColorRef NSColor::CGColor() const
{
    return color_.get();
}
