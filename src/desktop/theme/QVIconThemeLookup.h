#pragma once
// Finding an icon the way the freedesktop Icon Theme Specification does: the theme,
// then its Inherits chain, then hicolor, across the base folders in their order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QVIconThemeLookup {

// $XDG_DATA_HOME/icons (~/.local/share/icons), ~/.icons, each $XDG_DATA_DIRS/icons
// (/usr/local/share:/usr/share when unset), then /usr/share/pixmaps; relative entries
// are left out, as the Icon Theme Specification asks.
std::vector<std::string> baseFolders();

// The theme's folder in the first base folder that holds an index.theme for it.
std::optional<std::string> themeFolder(const std::vector<std::string>& bases, std::string_view theme);
// index.theme's Name= of the theme, or nothing when it has no readable index.
std::optional<std::string> themeDisplayName(const std::vector<std::string>& bases, std::string_view theme);
// The themes it inherits, in order, as its index.theme lists them.
std::vector<std::string> inheritedThemes(const std::vector<std::string>& bases, std::string_view theme);

struct IconFile {
    std::string path;   // a .png, .svg or .xpm file
    int size = 0;       // the nominal size of the directory it was found in
    bool scalable = false;
};
// The file the Icon Theme Specification's lookup gives for `iconName` at `size` (scale 1) in
// `theme`: the closest directory of the first theme in the chain that has the icon.
// Nothing when no theme of the chain, nor hicolor, nor the pixmaps folder has it.
// Names with '/' or a leading '.' are never looked up. A hostile index.theme (huge,
// cyclic Inherits, odd numbers) only makes the lookup fail or skip entries.
std::optional<IconFile> findIcon(const std::vector<std::string>& bases, std::string_view theme,
                                 std::string_view iconName, int size);

}  // namespace QVIconThemeLookup
