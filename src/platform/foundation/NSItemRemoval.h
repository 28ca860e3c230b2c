#pragma once
// Removal that never follows a symbolic link: every name is resolved relative to a
// descriptor of the folder that holds it, and folders are entered only with
// O_NOFOLLOW | O_DIRECTORY, so links met on the way (or swapped in while the removal
// runs) are unlinked as links and nothing outside the named item is touched.

#include <string>

// Folders nested deeper than this are not entered; their removal fails. It bounds
// the open descriptors and the stack a hostile tree can make the removal use.
inline constexpr int kNSRemovalMaxDepth = 256;

// Deletes a file, a link or a folder with everything in it. False when nothing is at
// `path`, when `path` names "/", "." or "..", or when something could not be removed
// (what could be removed is gone).
bool NSRemoveItem(const std::string& path);
