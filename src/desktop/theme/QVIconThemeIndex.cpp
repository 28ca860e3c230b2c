/*
 * Reads key-file text into a map of groups, each a map of keys to decoded values, and answers
 * lookups from it. readFile checks and loads a file under a size limit and hands its bytes to
 * parse, which goes through them line by line with a pointer to the group that new keys belong to.
 * Breaking a limit fails the whole parse, while a line that makes no sense is only passed over.
 * splitList is a separate step for callers whose value is a list.
 */
#include "desktop/theme/QVIconThemeIndex.h"

#include "platform/foundation/FileDescriptor.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUTF8ByteOrderMark = "\xEF\xBB\xBF";

// Text of nothing but blanks gives an empty view. A '\r' is no blank here, which is why parse
// strips it before trimming.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// The key-file escapes; an unknown one keeps its backslash, as the text said it.
std::string unescaped(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

// The name of a "[Group]" line, or nothing for a malformed one: the name may hold no
// bracket and no control character, as the key-file format asks.
std::optional<std::string_view> groupName(std::string_view line)
{
    // The shortest good line is "[a]", three characters; "[]" has no name and is malformed.
    if (line.size() < 3 || line.back() != ']') return std::nullopt;
    const std::string_view name = line.substr(1, line.size() - 2);
    for (const char c : name)
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return name;
}

}  // namespace

std::optional<QVIconThemeIndex> QVIconThemeIndex::parse(std::string_view text)
{
    if (text.size() > kMaxFileSize || text.find('\0') != std::string_view::npos) return std::nullopt;
    if (text.starts_with(kUTF8ByteOrderMark)) text.remove_prefix(kUTF8ByteOrderMark.size());
    QVIconThemeIndex index;
    Group* current = nullptr;  // null before the first group and after a malformed one
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Measured before trimming, so blanks count as well.
        if (line.size() > kMaxLineLength) return std::nullopt;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::optional<std::string_view> name = groupName(line);
            if (!name) {
                current = nullptr;
                continue;
            }
            // A group met again is found here and so passes even when kMaxGroups are already held.
            // The pointer in current stays good while groups are added, because std::map does not
            // move its elements.
            const auto found = index.groups_.find(*name);
            if (found == index.groups_.end() && index.groups_.size() >= kMaxGroups) return std::nullopt;
            current = found != index.groups_.end() ? &found->second : &index.groups_[std::string(*name)];
            continue;
        }
        // The first '=' divides the line, so "A=b=c" gives the key "A" and the value "b=c".
        const std::size_t equals = line.find('=');
        if (!current || equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty()) continue;
        // Trimming comes before unescaping, so that a blank written as an escape survives: "\sA"
        // is stored as " A".
        current->insert_or_assign(std::string(key), unescaped(trimmed(line.substr(equals + 1))));
    }
    return index;
}

std::optional<QVIconThemeIndex> QVIconThemeIndex::readFile(const std::string& path)
{
    // O_NONBLOCK: a FIFO planted as index.theme must not hang the reader before the
    // regular-file test below turns it away.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Turns a large file away before any of it is read. The same limit goes to readAll, since the
    // file can grow after fstat.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!readAll(file.get(), kMaxFileSize, bytes)) return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The pointer leads into the index, so it must not be used after the index is gone.
const std::string* QVIconThemeIndex::value(std::string_view group, std::string_view key) const
{
    const auto foundGroup = groups_.find(group);
    if (foundGroup == groups_.end()) return nullptr;
    const auto found = foundGroup->second.find(key);
    return found == foundGroup->second.end() ? nullptr : &found->second;
}

std::vector<std::string> QVIconThemeIndex::splitList(std::string_view value)
{
    std::vector<std::string> entries;
    while (true) {
        const std::size_t comma = value.find(',');
        // At the last entry comma is npos and substr takes all that is left. "a, b,," gives "a"
        // and "b".
        const std::string_view entry = trimmed(value.substr(0, comma));
        if (!entry.empty()) entries.emplace_back(entry);
        if (comma == std::string_view::npos) return entries;
        value.remove_prefix(comma + 1);
    }
}
