/*
 * Turns the groups of a parsed index.theme into size descriptions and judges them against a wanted
 * icon size. QVIconThemeDirectories walks the two name lists and passes each name to helpers that
 * check its path, read its numbers with their defaults and drop the entry when one of them is bad.
 * What comes out has a size and a scale of at least 1. The index is only read, and the entries are
 * copies that can outlive it.
 */
#include "desktop/theme/QVIconThemeDirectory.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kThemeGroup = "Icon Theme";

// A missing key gives the fallback; a present one must be a whole number in range.
std::optional<int> number(const QVIconThemeIndex& index, std::string_view group, std::string_view key, int fallback)
{
    const std::string* text = index.value(group, key);
    if (!text) return fallback;
    int value = 0;
    const char* end = text->data() + text->size();
    // from_chars takes no leading blank and no plus sign and stops at the first character that is
    // no digit, so "48px" leaves rest short of end and is refused. An empty value is an error too,
    // not a missing key.
    const auto [rest, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || rest != end || value < 0 || value > kMaxIconSize) return std::nullopt;
    return value;
}

bool staysInsideTheme(std::string_view name)
{
    if (name.empty() || name.front() == '/') return false;
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        // An empty part comes from a doubled slash: "48x48//places" gives "48x48", then "", and is
        // refused.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

std::optional<QVIconThemeDirectory> directory(const QVIconThemeIndex& index, const std::string& name)
{
    if (!staysInsideTheme(name) || !index.hasGroup(name) || !index.value(name, "Size")) return std::nullopt;
    QVIconThemeDirectory entry;
    entry.name = name;
    const std::optional<int> size = number(index, name, "Size", 0);
    if (!size || *size == 0) return std::nullopt;
    const std::optional<int> scale = number(index, name, "Scale", 1);
    // MinSize and MaxSize fall back to Size, so a Scalable directory that gives only Size=48
    // matches 48 and nothing else.
    const std::optional<int> minSize = number(index, name, "MinSize", *size);
    const std::optional<int> maxSize = number(index, name, "MaxSize", *size);
    const std::optional<int> threshold = number(index, name, "Threshold", 2);
    if (!scale || *scale == 0 || !minSize || !maxSize || !threshold) return std::nullopt;
    entry.size = *size;
    entry.scale = *scale;
    entry.minSize = *minSize;
    entry.maxSize = *maxSize;
    entry.threshold = *threshold;
    const std::string* type = index.value(name, "Type");
    if (type && *type == "Fixed") entry.type = QVIconThemeDirectory::Type::fixed;
    else if (type && *type == "Scalable") entry.type = QVIconThemeDirectory::Type::scalable;
    return entry;
}

}  // namespace

bool QVIconThemeDirectory::matchesSize(int iconSize, int iconScale) const
{
    if (scale != iconScale) return false;
    switch (type) {
    case Type::fixed: return size == iconSize;
    case Type::scalable: return minSize <= iconSize && iconSize <= maxSize;
    // With size 48 and threshold 2 this accepts 46 to 50.
    case Type::threshold: return size - threshold <= iconSize && iconSize <= size + threshold;
    }
    return false;
}

std::int64_t QVIconThemeDirectory::sizeDistance(int iconSize, int iconScale) const
{
    // 64-bit products: each factor is at most kMaxIconSize, or the caller's int.
    const std::int64_t wanted = std::int64_t{iconSize} * iconScale;
    // For Fixed the range stays this single point. Size 24 at scale 2 gives 48, so its distance
    // from 48 at scale 1 is 0, although matchesSize refuses it for its scale.
    std::int64_t low = std::int64_t{size} * scale, high = low;
    if (type == Type::scalable) {
        low = std::int64_t{minSize} * scale;
        high = std::int64_t{maxSize} * scale;
    } else if (type == Type::threshold) {
        // the Icon Theme Specification's pseudo-code mixes up the names here; the range is the
        // one matchesSize accepts.
        low = (std::int64_t{size} - threshold) * scale;
        high = (std::int64_t{size} + threshold) * scale;
    }
    // A Threshold directory of 48 with threshold 2 ends at 50, so a wanted 64 is 14 away.
    if (wanted < low) return low - wanted;
    if (wanted > high) return wanted - high;
    return 0;
}

std::vector<QVIconThemeDirectory> QVIconThemeDirectories(const QVIconThemeIndex& index)
{
    std::vector<QVIconThemeDirectory> directories;
    for (const char* key : {"Directories", "ScaledDirectories"}) {
        const std::string* list = index.value(kThemeGroup, key);
        if (!list) continue;
        for (const std::string& name : QVIconThemeIndex::splitList(*list)) {
            // Only kept entries count towards the limit; a name listed twice is kept twice.
            if (directories.size() >= kMaxDirectories) return directories;
            if (std::optional<QVIconThemeDirectory> entry = directory(index, name))
                directories.push_back(std::move(*entry));
        }
    }
    return directories;
}
