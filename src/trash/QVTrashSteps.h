#pragma once
// The steps that the simple and the reflective set share: the two fixed sizes, the
// size test and reduction of one picture, and reading or writing one Trash file.

#include "QVImageBitmapRep/BMTypes.h"
#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "platform/appkit/NSImage.h"

#include <memory>
#include <string>
#include <string_view>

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
// Encodes the picture as PNG and replaces `name` in the folder with it atomically.
// False when there is no picture, it cannot be encoded or the write fails; the file is
// then as it was.
// The folder itself is flushed by QVTrashFlushDirectory, once after the last file of
// a set, so that a set of files costs one folder flush rather than one a file.
bool QVTrashWritePicture(const std::string& directory, std::string_view name, const NSImage* picture);
// Makes the files written into the folder durable under their names. False when the
// folder cannot be flushed.
bool QVTrashFlushDirectory(const std::string& directory);
// Deletes `name` in the folder; whether it was there, or could go, is not reported.
void QVTrashRemoveFile(const std::string& directory, std::string_view name);
