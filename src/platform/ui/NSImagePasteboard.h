#pragma once
// Pictures on the clipboard and in drag and drop. Files and encoded data are decoded
// by the picture classes themselves, never by Qt's decoders, so a dropped picture
// reaches the library with the same pixels it would read from the file, and a format
// they do not read (BMP, GIF, ...) is refused like a file that holds no picture.

#include "platform/appkit/NSImage.h"

#include <QMimeData>

#include <memory>

// The picture of the first local file that holds one, else of the first PNG, TIFF,
// JPEG or WebP data that holds one; null when there is none. An image offered only as
// such (a QImage) is not taken.
std::shared_ptr<NSImage> NSImageFromMimeData(const QMimeData& data);
// The picture as PNG and TIFF data and as an image; null without a representation.
std::unique_ptr<QMimeData> mimeDataFromNSImage(const NSImage& image);
