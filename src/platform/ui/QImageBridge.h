#pragma once
// The display bridge between the library's pictures and Qt's: premultiplied A, R, G, B
// in memory on one side, QImage::Format_ARGB32_Premultiplied (one 32-bit word per
// pixel, in the machine's byte order) on the other. The pixels are copied exactly.

#include "platform/appkit/NSImage.h"

#include <QImage>

#include <memory>

// The raster image's pixels; a null QImage for null.
QImage QImageFromCGImage(CGImageRef image);
// The raster image of the picture's first representation; a null QImage without one.
QImage QImageFromNSImage(const NSImage* image);
// A picture of one representation whose size in points equals its pixels; null for
// a null QImage.
std::shared_ptr<NSImage> NSImageFromQImage(const QImage& image);
