#pragma once
// Bridges between the platform's picture (NSImage) and raster image (CGImage).

#include "platform/appkit/NSImage.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGImage.h"

#include <memory>

// The picture as a raster image at the pixel size of its first representation, or
// null (no image, no representation, undecodable data).
CFRef<CGImage> CGImageFromQVImage(const NSImage* image);
// A picture of the raster image whose size in points equals its pixels; null for null.
std::shared_ptr<NSImage> QVImageFromCGImage(CGImageRef image);
