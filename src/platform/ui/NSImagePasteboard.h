#pragma once
// Pictures on the clipboard and in drag and drop. Files and encoded data are decoded
// by the picture classes themselves, never by Qt's decoders, so a dropped picture
// reaches the library with the same pixels it would read from the file.

#include "platform/appkit/NSImage.h"

#include <QMimeData>

#include <memory>

// The picture of the first local file that holds one, else of the first encoded
// picture data, else of an image offered as such; null when there is none.
std::shared_ptr<NSImage> NSImageFromMimeData(const QMimeData& data);
// The picture as PNG and TIFF data and as an image; null without a representation.
std::unique_ptr<QMimeData> mimeDataFromNSImage(const NSImage& image);
