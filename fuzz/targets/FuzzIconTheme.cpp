// The readers of files any user or package may put in an icon-theme folder or a
// settings file. The input, cut at its NUL bytes, gives the index.theme of a theme "a"
// in one base folder and of the theme "b" it inherits in a second; their Directories
// are made (a few, with empty icon files in some) and the lookup runs over the tree.
// The whole input is also the text of a kdeglobals-style and of an xsettingsd file,
// in which one key is set and removed again.

#include "desktop/settings/QVKeyFileLines.h"
#include "desktop/theme/QVIconThemeDirectory.h"
#include "desktop/theme/QVIconThemeIndex.h"
#include "desktop/theme/QVIconThemeLookup.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail() { std::abort(); }

constexpr std::string_view kThemeGroup = "Icon Theme";
constexpr std::array<std::string_view, 2> kThemes{"a", "b"};
constexpr std::array<std::string_view, 2> kIcons{"user-trash", "user-trash-full"};
constexpr std::array<int, 4> kSizes{16, 48, 64, 256};
// Enough to reach every branch of the lookup; few enough that an input full of
// directories still costs a handful of system calls.
constexpr std::size_t kMaxMadeDirectories = 6;
constexpr std::size_t kMaxDirectoryNameLength = 96;

struct Folders {
    fs::path root;
    std::vector<std::string> bases;  // the theme "a" lives in the first, "b" in the second
};

// Made once per process, on a memory filesystem when there is one.
const Folders& folders()
{
    static const Folders made = [] {
        const fs::path base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path();
        Folders f;
        f.root = base / ("qv-fuzz-icon-theme-" + std::to_string(::getpid()));
        for (const char* name : {"first", "second"}) {
            fs::create_directories(f.root / name);
            f.bases.push_back((f.root / name).string());
        }
        return f;
    }();
    return made;
}

void clear(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

std::vector<std::string_view> parts(std::string_view text)
{
    std::vector<std::string_view> cut;
    while (cut.size() < kThemes.size()) {
        const std::size_t nul = text.find('\0');
        cut.push_back(text.substr(0, nul));
        if (nul == std::string_view::npos) break;
        text.remove_prefix(nul + 1);
    }
    return cut;
}

void checkList(std::string_view value)
{
    for (const std::string& entry : QVIconThemeIndex::splitList(value))
        if (entry.empty() || entry.find(',') != std::string::npos || entry.front() == ' ' || entry.front() == '\t' ||
            entry.back() == ' ' || entry.back() == '\t')
            fail();
}

// The two size tests agree: at scale 1 a directory matches a size exactly when the
// size is no distance from it.
void checkDirectories(const std::vector<QVIconThemeDirectory>& directories)
{
    if (directories.size() > kMaxDirectories) fail();
    for (const QVIconThemeDirectory& directory : directories)
        for (const int size : kSizes) {
            const std::int64_t distance = directory.sizeDistance(size, 1);
            if (distance < 0) fail();
            if (directory.scale == 1 && directory.matchesSize(size, 1) != (distance == 0)) fail();
        }
}

struct Theme {
    std::string text;  // as written to its index.theme
    std::optional<QVIconThemeIndex> index;
    std::array<bool, kIcons.size()> hasIcon{};  // an icon file made in a listed directory
};

// The index of theme `which`, made to inherit "b" when it names no parent itself.
Theme themeOf(std::string_view part, std::size_t which)
{
    Theme theme{std::string(part), std::nullopt, {}};
    const std::optional<QVIconThemeIndex> given = QVIconThemeIndex::parse(part);
    if (given && which == 0 && !given->value(kThemeGroup, "Inherits"))
        theme.text += "\n[Icon Theme]\nInherits=" + std::string(kThemes[1]) + "\n";
    theme.index = QVIconThemeIndex::parse(theme.text);
    return theme;
}

void makeTree(const fs::path& themeFolder, Theme& theme, std::size_t salt)
{
    std::error_code error;
    fs::create_directories(themeFolder, error);
    std::ofstream(themeFolder / "index.theme", std::ios::binary) << theme.text;
    if (!theme.index) return;
    const std::vector<QVIconThemeDirectory> directories = QVIconThemeDirectories(*theme.index);
    checkDirectories(directories);
    for (std::size_t i = 0; i < directories.size() && i < kMaxMadeDirectories; ++i) {
        if (directories[i].name.size() > kMaxDirectoryNameLength) continue;
        const fs::path folder = themeFolder / directories[i].name;
        if (!fs::create_directories(folder, error) && !fs::is_directory(folder, error)) continue;
        // Which icons a directory holds varies with its place and the theme, so that
        // both closest-match and exact-match paths are reached.
        for (std::size_t icon = 0; icon < kIcons.size(); ++icon) {
            if ((i + salt + icon) % 3 == 0) continue;
            if (std::ofstream(folder / (std::string(kIcons[icon]) + ".png"))) theme.hasIcon[icon] = true;
        }
    }
}

void checkFound(const std::optional<QVIconThemeLookup::IconFile>& file, const Folders& f)
{
    if (!file) return;
    if (!file->path.starts_with(f.root.string() + "/") || !fs::is_regular_file(file->path)) fail();
    if (!file->path.ends_with(".png") || file->size < 0 || file->size > kMaxIconSize) fail();
}

void lookUp(const Folders& f, const std::array<Theme, kThemes.size()>& themes)
{
    for (std::size_t icon = 0; icon < kIcons.size(); ++icon)
        for (const int size : {kSizes[icon], kSizes[icon + 2]}) {
            const auto file = QVIconThemeLookup::findIcon(f.bases, kThemes[0], kIcons[icon], size);
            checkFound(file, f);
            // The theme's own directories are searched first, in full.
            if (themes[0].hasIcon[icon] && !file) fail();
        }
    if (QVIconThemeLookup::findIcon(f.bases, kThemes[0], "not-made", 48)) fail();
    const std::vector<std::string> parents = QVIconThemeLookup::inheritedThemes(f.bases, kThemes[0]);
    const std::string* inherits = themes[0].index ? themes[0].index->value(kThemeGroup, "Inherits") : nullptr;
    if (parents != (inherits ? QVIconThemeIndex::splitList(*inherits) : std::vector<std::string>{})) fail();
}

// Setting a key and reading it back, and removing it, whatever else the text holds.
void editKeyFile(std::string_view text, const QVKeyFileKey& key, std::string_view value)
{
    (void)QVKeyFileValue(text, key);
    const std::string set = QVKeyFileSet(text, key, value);
    if (QVKeyFileValue(set, key) != std::optional<std::string>(value)) fail();
    if (QVKeyFileValue(QVKeyFileRemove(set, key), key)) fail();
    if (QVKeyFileValue(QVKeyFileRemove(text, key), key)) fail();
    // A section that the set added goes again with the remove.
    if (key.group.empty() || !(text.empty() || text.back() == '\n')) return;
    const std::string added = std::string(text.empty() ? "" : "\n") + "[" + key.group + "]\n" + key.key + "=" +
                              std::string(value) + "\n";
    if (set == std::string(text) + added && QVKeyFileRemove(set, key) != text) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<QVIconThemeIndex> whole = QVIconThemeIndex::parse(input);
    if (whole && input.find('\0') != std::string_view::npos) fail();
    if (whole)
        for (const char* key : {"Inherits", "Directories", "ScaledDirectories"})
            if (const std::string* value = whole->value(kThemeGroup, key)) checkList(*value);

    const Folders& f = folders();
    for (const std::string& base : f.bases) clear(base);
    const std::vector<std::string_view> cut = parts(input);
    std::array<Theme, kThemes.size()> themes;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        themes[i] = themeOf(cut[i], i);
        makeTree(fs::path(f.bases[i]) / kThemes[i], themes[i], i);
    }
    lookUp(f, themes);

    editKeyFile(input, {"Icons", "Theme", QVKeyFileSyntax::ini}, "Fuzzed");
    editKeyFile(input, {"", "Net/IconThemeName", QVKeyFileSyntax::spaced}, "\"Fuzzed\"");
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Made before the handler is registered, so that it is destroyed after the handler ran.
    (void)folders();
    (void)std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folders().root, ignored);
    });
    return 0;
}
