#pragma once
// Replacing a file whole: readers see the old bytes or the new ones, never a mixture.

#include <cstdint>
#include <span>
#include <string>

// How the new file is made before it takes the target's name. An unnamed file
// (O_TMPFILE) has a name only for the instant between its link and its rename, so a
// process killed while writing leaves nothing behind; where the filesystem cannot
// make one, a named file created with O_EXCL is used instead.
enum class NSAtomicTemporary { automatic, unnamed, named };

// Who flushes the folder after the rename: the write itself, or the caller, which
// replaces several files in one folder and flushes it once after the last of them
// (NSFlushFolder). Each file's bytes are flushed before its rename either way.
enum class NSAtomicFolderFlush { afterRename, byCaller };

// Writes `bytes` to a new file in the folder of `path` and renames it over `path`.
// A symbolic link at `path` is replaced, never followed; a folder that does not exist
// is not created. The new file gets the permission bits of the regular file it
// replaces (without set-id and sticky bits), else 0644. False on any failure; before
// the rename a failure leaves `path` as it was and removes the temporary file. Only a
// failure to flush the folder after the rename gives false with the new bytes in place.
bool NSWriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           NSAtomicTemporary temporary = NSAtomicTemporary::automatic,
                           NSAtomicFolderFlush folderFlush = NSAtomicFolderFlush::afterRename);

// Makes the renames into the folder durable. True also where the filesystem cannot
// flush a folder (the renames are then as durable as it allows); false when the
// folder cannot be opened (a link in its place included) or the flush fails.
bool NSFlushFolder(const std::string& folderPath);

// The last failed NSWriteFileAtomically of the calling thread: the target's path and
// the errno of the step that failed. An empty path when none failed since the last
// NSClearLastWriteFailure. It lets a caller several layers up say which file could not
// be written and why, where the write itself answers only true or false.
struct NSWriteFailure {
    std::string path;
    int error = 0;
};
NSWriteFailure NSLastWriteFailure();
void NSClearLastWriteFailure();

// The prefix of every temporary name, so that a file left by a killed process can be
// recognised: ".<name>.qvtmp-".
std::string NSAtomicTemporaryPrefix(const std::string& name);
