#pragma once
// A small icon theme of our own that holds only the desktop's two Trash names, at
// every size docks and file managers ask for, and inherits everything else from the
// theme it is laid over (the freedesktop Icon Theme Specification).

#include "trash/QVSimpleTrashIcon.h"

#include <array>
#include <string>
#include <string_view>

namespace QVTrashTheme {

// The icon names of the empty and of the full Trash.
inline constexpr std::string_view kEmptyIconName = "user-trash";
inline constexpr std::string_view kFullIconName = "user-trash-full";
// One Fixed directory "<size>x<size>/places" for each, Context=Places.
inline constexpr std::array<int, 9> kSizes{16, 22, 24, 32, 48, 64, 96, 128, 256};

struct ThemeDescription {
    std::string folderName;   // the folder inside the icons folder; a single plain name
    std::string displayName;  // index.theme's Name=
    std::string inherits;     // index.theme's Inherits=: the theme laid under ours
};

// Writes the theme `description.folderName` into `iconsFolder` from the set: the 256
// files hold the set's 256 × 256 pictures' own pixels, the 128 files its 128 × 128
// pictures, every other size is reduced from the 256 × 256 picture by the library.
// The folder is built under a temporary name beside its final one, every file and
// folder flushed, and renamed into place only when whole, so that nobody ever reads
// half a theme; a process killed on the way leaves only a temporary folder, which
// removeLeftovers() clears. Fails, writing nothing, when anything is already at the
// final name, when the names are not plain (a '/', a control character, "." or
// "..", or an empty name), when `iconsFolder` is not a real folder (a link to one
// included), or when a picture of the set is missing. False on any failure, with
// `error` saying what failed in words fit for a status line; no icon-theme.cache is
// ever written.
bool writeTheme(const std::string& iconsFolder, const ThemeDescription& description, const QVSimpleTrashIcon& set,
                std::string& error);

// Removes the temporary folders that writeTheme left in `iconsFolder` for themes
// whose folder names begin with `folderPrefix`; nothing else.
void removeLeftovers(const std::string& iconsFolder, std::string_view folderPrefix);

}  // namespace QVTrashTheme
