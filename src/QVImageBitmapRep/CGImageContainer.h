#pragma once

#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGImage.h"

// The same raster image with one more reference, held by the returned handle; the
// caller's own reference is untouched. Null gives null.
CFRef<CGImage> CGImageReturnAutoreleased(CGImageRef image);
