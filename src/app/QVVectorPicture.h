#pragma once
// Icon themes ship many pictures as SVG only; the toolkit draws them for the wells.

#include "platform/appkit/NSImage.h"

#include <memory>
#include <string>

// The SVG file drawn into side × side pixels, its aspect kept and centred; null when
// it is not a readable SVG file.
std::shared_ptr<NSImage> QVRenderVectorPicture(const std::string& path, int side);
