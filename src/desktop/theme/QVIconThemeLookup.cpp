/*
 * Resolves an icon name to a file by probing the disk anew on each call; nothing is cached between
 * calls. findIcon searches the theme and its ancestors depth first, then hicolor, then the base
 * folders themselves for a loose file. Within one theme, the directories from its index are tried
 * in every base folder, and an exact size match ends the search while other hits compete by
 * distance. The set of visited themes belongs to one findIcon call and is shared by both chain
 * searches. Callers normally pass the result of baseFolders as the bases, whose order decides
 * which copy of a theme or icon wins.
 */
#include "desktop/theme/QVIconThemeLookup.h"

#include "desktop/theme/QVIconThemeDirectory.h"
#include "desktop/theme/QVIconThemeIndex.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <set>
#include <sys/stat.h>

namespace QVIconThemeLookup {
namespace {

constexpr std::string_view kIndexFileName = "index.theme";
constexpr std::string_view kThemeGroup = "Icon Theme";
constexpr std::string_view kFallbackTheme = "hicolor";
constexpr std::string_view kPixmapsFolder = "/usr/share/pixmaps";
constexpr std::string_view kDefaultDataDirs = "/usr/local/share:/usr/share";
// The order is the preference when one folder holds the same icon in several formats.
constexpr std::array<std::string_view, 3> kExtensions{".png", ".svg", ".xpm"};
// A hostile Inherits chain may be as long as it likes; a real one is a few themes.
constexpr std::size_t kMaxThemesVisited = 64;

// An empty name leaves just the folder with a '/' at its end, which lookupInTheme uses to build a
// prefix for its file names.
std::string joined(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path += name;
}

// A theme or icon name that names one entry of its folder, never a way out of it.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isFile(const std::string& path)
{
    // Links are followed: themes link one size's file to another's.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the first index.theme found for the theme is read. If that one does not parse, the theme
// counts as having none, and later base folders are not tried.
std::optional<QVIconThemeIndex> themeIndex(const std::vector<std::string>& bases, std::string_view theme)
{
    const std::optional<std::string> folder = themeFolder(bases, theme);
    if (!folder) return std::nullopt;
    return QVIconThemeIndex::readFile(joined(*folder, kIndexFileName));
}

// Keeps the better of two candidates and updates bestDistance along with it, so the two must be
// passed on together.
std::optional<IconFile> closer(std::optional<IconFile> best, std::int64_t& bestDistance, const std::string& path,
                               const QVIconThemeDirectory& directory, std::int64_t distance)
{
    // A tie keeps the earlier find. That makes the order of directories, then bases, then
    // extensions the tie-breaker.
    if (best && distance >= bestDistance) return best;
    bestDistance = distance;
    return IconFile{path, directory.size, directory.type == QVIconThemeDirectory::Type::scalable};
}

// LookupIcon: a directory that matches the size wins at once; else the closest.
std::optional<IconFile> lookupInTheme(const std::vector<std::string>& bases, std::string_view theme,
                                      std::string_view iconName, int size)
{
    const std::optional<QVIconThemeIndex> index = themeIndex(bases, theme);
    if (!index) return std::nullopt;
    std::optional<IconFile> closest;
    std::int64_t closestDistance = std::numeric_limits<std::int64_t>::max();
    for (const QVIconThemeDirectory& directory : QVIconThemeDirectories(*index)) {
        const bool matches = directory.matchesSize(size, 1);
        const std::int64_t distance = directory.sizeDistance(size, 1);
        // Spares the disk checks for a directory that could not win. With a hit at distance 14 in
        // hand, one at 14 or more is passed over, but a matching one is still searched, since it
        // wins whatever its distance.
        if (!matches && closest && distance >= closestDistance) continue;
        // Each base folder is searched, not just the one that holds the index, so a user's folder
        // can add icons to a theme installed elsewhere without an index.theme of its own.
        for (const std::string& base : bases) {
            const std::string folder = joined(joined(joined(base, theme), directory.name), "");
            // One check here saves three file checks when the folder is absent.
            if (!isFolder(folder)) continue;
            for (std::string_view extension : kExtensions) {
                const std::string path = folder + std::string(iconName) + std::string(extension);
                if (!isFile(path)) continue;
                if (matches)
                    return IconFile{path, directory.size, directory.type == QVIconThemeDirectory::Type::scalable};
                closest = closer(std::move(closest), closestDistance, path, directory, distance);
            }
        }
    }
    return closest;
}

// FindIconHelper: the theme, then each theme it inherits, depth first; a theme met
// twice is not searched again, which also ends every cycle.
std::optional<IconFile> lookupInChain(const std::vector<std::string>& bases, std::string_view theme,
                                      std::string_view iconName, int size, std::set<std::string, std::less<>>& visited)
{
    // The names from Inherits come straight from a file, so they are checked here before they
    // become part of a path. The cap on visited themes also bounds the depth of the recursion.
    if (!isPlainName(theme) || visited.contains(theme) || visited.size() >= kMaxThemesVisited) return std::nullopt;
    // Entered before the parents are searched; otherwise a theme that inherits itself would
    // recurse without end.
    visited.emplace(theme);
    if (std::optional<IconFile> found = lookupInTheme(bases, theme, iconName, size)) return found;
    // A theme without a readable index gives no parents, so its branch ends here and findIcon goes
    // on to hicolor.
    for (const std::string& parent : inheritedThemes(bases, theme))
        if (std::optional<IconFile> found = lookupInChain(bases, parent, iconName, size, visited)) return found;
    return std::nullopt;
}

void appendIconsFolder(std::vector<std::string>& folders, std::string_view dataFolder)
{
    if (dataFolder.starts_with('/')) folders.push_back(joined(dataFolder, "icons"));
}

}  // namespace

std::vector<std::string> baseFolders()
{
    std::vector<std::string> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME adds nothing, and the default under HOME is not used in its place;
    // only an unset or empty one leads to the default.
    if (dataHome && *dataHome) appendIconsFolder(folders, dataHome);
    else if (home && *home == '/') folders.push_back(joined(home, ".local/share/icons"));
    if (home && *home == '/') folders.push_back(joined(home, ".icons"));
    const char* dataDirsVariable = std::getenv("XDG_DATA_DIRS");
    std::string_view dataDirs = dataDirsVariable && *dataDirsVariable ? dataDirsVariable : kDefaultDataDirs;
    while (!dataDirs.empty()) {
        const std::size_t colon = dataDirs.find(':');
        // An empty entry, as between the colons of "/a::/b", does not start with '/' and is
        // dropped like a relative one.
        appendIconsFolder(folders, dataDirs.substr(0, colon));
        dataDirs.remove_prefix(colon == std::string_view::npos ? dataDirs.size() : colon + 1);
    }
    folders.emplace_back(kPixmapsFolder);
    return folders;
}

std::optional<std::string> themeFolder(const std::vector<std::string>& bases, std::string_view theme)
{
    if (!isPlainName(theme)) return std::nullopt;
    for (const std::string& base : bases) {
        std::string folder = joined(base, theme);
        if (isFile(joined(folder, kIndexFileName))) return folder;
    }
    return std::nullopt;
}

std::optional<std::string> themeDisplayName(const std::vector<std::string>& bases, std::string_view theme)
{
    const std::optional<QVIconThemeIndex> index = themeIndex(bases, theme);
    if (!index) return std::nullopt;
    const std::string* name = index->value(kThemeGroup, "Name");
    if (!name) return std::nullopt;
    // Copied out, because name points into the index, which ends with this function.
    return *name;
}

std::vector<std::string> inheritedThemes(const std::vector<std::string>& bases, std::string_view theme)
{
    const std::optional<QVIconThemeIndex> index = themeIndex(bases, theme);
    const std::string* inherits = index ? index->value(kThemeGroup, "Inherits") : nullptr;
    return inherits ? QVIconThemeIndex::splitList(*inherits) : std::vector<std::string>{};
}

std::optional<IconFile> findIcon(const std::vector<std::string>& bases, std::string_view theme,
                                 std::string_view iconName, int size)
{
    if (!isPlainName(iconName)) return std::nullopt;
    std::set<std::string, std::less<>> visited;
    if (std::optional<IconFile> found = lookupInChain(bases, theme, iconName, size, visited)) return found;
    // hicolor last, unless the chain has already searched it.
    if (std::optional<IconFile> found = lookupInChain(bases, kFallbackTheme, iconName, size, visited)) return found;
    // Loose files lie directly in a base folder. No directory entry describes them, so the size is
    // given as 0, and the first base folder that has the icon wins.
    for (const std::string& base : bases)
        for (std::string_view extension : kExtensions) {
            const std::string path = joined(base, std::string(iconName) + std::string(extension));
            if (isFile(path)) return IconFile{path, 0, false};
        }
    return std::nullopt;
}

}  // namespace QVIconThemeLookup
