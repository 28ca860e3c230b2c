#pragma once
// Raster images on screen: our premultiplied A, R, G, B bytes as Qt's premultiplied
// 32-bit ARGB words, one byte swap per pixel on a little-endian machine.

#include "platform/graphics/CGImage.h"

#include <QImage>

// A null QImage for a null image.
QImage QImageFromCGImage(CGImageRef image);
