#pragma once
// A theme's index.theme read as the freedesktop key-file format: "[Group]" lines and
// "Key=Value" lines. It reads files any user or package may have put in an icons
// folder, so it is bounded (kMaxFileSize, kMaxLineLength, kMaxGroups) and never trusts
// what it reads: a line it cannot use is skipped, never attached to the wrong group.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QVIconThemeIndex {
public:
    static constexpr std::size_t kMaxFileSize = 1 << 20;
    static constexpr std::size_t kMaxLineLength = 128 << 10;
    static constexpr std::size_t kMaxGroups = 8192;

    // The groups and keys of the text, or nothing when it is no text file (a NUL byte),
    // is larger than kMaxFileSize, has a line longer than kMaxLineLength or more than
    // kMaxGroups groups. Comments, blank lines, lines without '=' and keys before the
    // first group are skipped; after a malformed "[..." line every key up to the next
    // good group is skipped. A key given twice keeps its last value, as a group given
    // twice gathers the keys of both. Values lose their leading and trailing blanks and
    // the escapes \s \n \t \r \\ are decoded.
    static std::optional<QVIconThemeIndex> parse(std::string_view text);
    // The file parsed, or nothing when it is not a regular file (a FIFO is never
    // waited on), cannot be read or does not parse.
    static std::optional<QVIconThemeIndex> readFile(const std::string& path);

    // The value of the key in the group, or null. Localised keys ("Name[de]") are keys
    // of their own.
    const std::string* value(std::string_view group, std::string_view key) const;
    bool hasGroup(std::string_view group) const { return groups_.find(group) != groups_.end(); }

    // A comma-separated value's entries, each without its blanks, empty ones dropped.
    static std::vector<std::string> splitList(std::string_view value);

private:
    using Group = std::map<std::string, std::string, std::less<>>;
    std::map<std::string, Group, std::less<>> groups_;
};
