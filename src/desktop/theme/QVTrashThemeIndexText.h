#pragma once
// Internal: the checks on a theme's names and the index.theme text written from them.
// Nothing read from elsewhere reaches the file unchecked: a name that could start a
// line, a group or a second list entry is refused rather than escaped.

#include "desktop/theme/QVTrashThemeFolder.h"

#include <string>

namespace QVTrashTheme {

// How long a folder name may be, so that the temporary folder's name (the folder name
// with a dot before it and a marker and a random word after it) stays within NAME_MAX.
inline constexpr std::size_t kMaxFolderNameLength = 200;
inline constexpr std::size_t kMaxDisplayNameLength = 256;

// Empty when the three names may be written; otherwise why not, in words for a
// status line.
std::string checkDescription(const ThemeDescription& description);

// The whole index.theme of the theme: its Name, a Comment, Inherits and one Fixed
// Places directory for each size of kSizes.
std::string indexThemeText(const ThemeDescription& description);

// The directory of one size inside the theme: "48x48/places".
std::string sizeDirectoryName(int size);

}  // namespace QVTrashTheme
