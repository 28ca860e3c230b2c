#pragma once
// The steps that the simple and the reflective set share: the two fixed sizes, the
// size test and reduction of one picture, reading one Trash file and writing a set's.

#include "QVImageBitmapRep/BMTypes.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The size every double-resolution picture must have, exactly.
inline BMPoint QVTrashDoubleResolutionSize() { return BMPointMake(256, 256); }
// The size the double-resolution pictures are reduced to.
inline BMPoint QVTrashSingleResolutionSize() { return BMPointMake(128, 128); }

// True when the rep's bitmap measures exactly 256 × 256; a rep without a bitmap never does.
bool QVTrashIsDoubleResolution(const QVImageBitmapRep& rep);
// Resizes the rep to 128 × 128 and gives its picture; null only when the bitmap could
// not be made (the rep is then without one).
std::shared_ptr<NSImage> QVTrashReduce(QVImageBitmapRep& rep);

// The picture of `name` in the folder, or null when it is missing, unreadable or not
// a picture, or the folder is a symbolic link (however its path is spelled). The file
// is only read.
std::shared_ptr<NSImage> QVTrashReadPicture(const std::string& directory, std::string_view name);
// A picture of a set and the file name it is written under.
using QVTrashFile = std::pair<std::string_view, const NSImage*>;
// Encodes each picture as PNG and replaces its name in the folder with it atomically,
// one after the other in the order given, then flushes the folder once, so that the
// files replaced are durable under their names and a set costs one folder flush rather
// than one a file. True when every file was written and the folder flushed. At the
// first picture that is missing or cannot be encoded, or whose write fails, it stops:
// the files before it are replaced and the rest are as they were, the folder still
// flushed.
bool QVTrashWritePictures(const std::string& directory, std::span<const QVTrashFile> files);
// Deletes `name` in the folder; whether it was there, or could go, is not reported.
void QVTrashRemoveFile(const std::string& directory, std::string_view name);
