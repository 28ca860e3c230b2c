#pragma once
// One directory of an icon theme as its index.theme describes it, and the two size
// tests of the freedesktop Icon Theme Specification on it.

#include "desktop/theme/QVIconThemeIndex.h"

#include <cstdint>
#include <string>
#include <vector>

struct QVIconThemeDirectory {
    enum class Type { fixed, scalable, threshold };

    std::string name;  // "48x48/places": relative to the theme's folder
    Type type = Type::threshold;
    int size = 0;
    int scale = 1;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;

    // DirectoryMatchesSize: the directory holds icons meant for `size` at `scale`.
    bool matchesSize(int iconSize, int iconScale) const;
    // DirectorySizeDistance: how far its icons are from `size` at `scale`, 0 inside
    // its range. Never overflows, whatever the numbers.
    std::int64_t sizeDistance(int iconSize, int iconScale) const;
};

// The theme's Directories and ScaledDirectories, in order, each with the keys of its
// own group. A directory without a group, without a Size, with a number that is not a
// whole number from 0 to kMaxIconSize, or with a name that would leave the theme's
// folder ('/'-separated "." or "..", a leading '/') is skipped; an unknown Type counts
// as Threshold, as the Icon Theme Specification's default. At most kMaxDirectories are kept.
inline constexpr int kMaxIconSize = 1 << 16;
inline constexpr std::size_t kMaxDirectories = 4096;
std::vector<QVIconThemeDirectory> QVIconThemeDirectories(const QVIconThemeIndex& index);
