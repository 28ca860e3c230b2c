#pragma once
// Colour spaces. The library knows one: device RGB.

#include "CFBase.h"

// Device RGB is the only space, so the object carries no data; it is complete here so
// that CFRef can hold it.
struct CGColorSpace : CFObject {};
using CGColorSpaceRef = CGColorSpace*;

// A new reference to the device RGB space, or null when it cannot be made.
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
// Null-safe: given null, they do nothing.
CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space);
void CGColorSpaceRelease(CGColorSpaceRef space);
