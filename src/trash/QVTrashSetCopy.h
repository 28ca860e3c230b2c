#pragma once
// Moving a set's files between the Dock's folder and the backup byte for byte, so that
// a backup keeps the Dock's own pictures rather than ones drawn again from them.

#include "trash/QVSimpleTrashIcon.h"
#include "trash/QVTrashSteps.h"
#include "trash/QVTrashTarget.h"

#include <string>
#include <vector>

// The set's files in the order its write puts them down: four for a simple set, eight
// with reflections.
std::vector<QVTrashFile> QVTrashSetFiles(const QVSimpleTrashIcon& set);

// Puts the set's files into `to`: each file that `from` holds as a plain file (no link)
// that is a picture is copied as it is; only a file that `from` lacks, or that is no
// picture, is written from the set's own picture (a backup of an earlier version holds
// the 128 × 128 files it drew). Each file is replaced atomically and the folder flushed
// once; a simple set then removes the reflection files from `to`, as its write does.
// On failure `cause` names the file and the reason; the files before it stay replaced.
bool QVTrashCopySet(const std::string& from, const std::string& to, const QVSimpleTrashIcon& set,
                    QVTrashFailure& cause);
