#pragma once
// The two roads of CGContextDrawImage. Image space has x to the right and y down from
// the picture's top row, in source pixels; the transform takes it to device space.

#include "platform/graphics/CGImage.h"
#include "platform/graphics/raster/RasterTarget_p.h"

// For transforms without rotation or shear (b = c = 0): separable resampling.
void drawAxisAligned(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice);
// The same draw onto a bitmap whose pixels count as transparent black whatever they
// hold: every pixel is written, none read. False, with nothing written, where a clip
// would leave pixels the draw does not reach.
bool replaceAxisAligned(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice);
// Every pixel of the bitmap outside `region` (all of them for an empty one) becomes
// transparent black, clip or not.
void clearAround(RasterTarget& context, const IntRect& region);
// For every other invertible transform: bilinear sampling (BilinearSampler_p.h).
void drawTransformed(RasterTarget& context, CGImageRef image, const CGAffineTransform& imageToDevice);
