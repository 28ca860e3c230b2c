#pragma once
// A picture of an icon theme at one exact size: theme files come as PNG at many sizes,
// or as SVG, which the window's toolkit draws (the library has no vector decoder).

#include "desktop/theme/QVIconThemeLookup.h"
#include "platform/appkit/NSImage.h"

#include <functional>
#include <memory>

// Draws an SVG file at side × side pixels; null when it cannot.
using QVVectorPictureRenderer = std::function<std::shared_ptr<NSImage>(const std::string& path, int side)>;

// The file's picture made exactly side × side: a bitmap file decoded by the library
// and resized by it when its size differs, a vector file drawn by `renderer` (none:
// no picture). Null when the file is unreadable or not a picture.
std::shared_ptr<NSImage> QVThemePictureAtSize(const QVIconThemeLookup::IconFile& file, int side,
                                              const QVVectorPictureRenderer& renderer);
