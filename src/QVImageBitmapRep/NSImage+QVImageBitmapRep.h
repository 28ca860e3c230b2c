#pragma once
// Picture conveniences built on the image bitmap rep. The receiving image is never
// changed; each result is a new picture. When the receiver cannot be converted,
// imageByScalingToSize gives a transparent picture of the size (its canvas is made
// all the same) and the frame operations give null (there is nothing to keep in
// proportion); a size with a side that rounds to 0 or less gives null.

#include "QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>

std::shared_ptr<NSImage> imageFromImageBitmapRep(const QVImageBitmapRep& rep);
std::shared_ptr<QVImageBitmapRep> imageBitmapRep(const NSImage& image);
// Exactly round(width) × round(height), the picture stretched.
std::shared_ptr<NSImage> imageByScalingToSize(const NSImage& image, CGSize size);
// The frame's size, the picture fitted inside, proportions kept.
std::shared_ptr<NSImage> imageFittingFrame(const NSImage& image, CGSize frame);
// The frame's size, the picture filling it, proportions kept.
std::shared_ptr<NSImage> imageFillingFrame(const NSImage& image, CGSize frame);
