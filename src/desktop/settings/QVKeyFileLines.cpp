#include "desktop/settings/QVKeyFileLines.h"

#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t";

// One line of the text: its bytes without the line break, and the break ("\n",
// "\r\n" or nothing at the end of the text).
struct Line {
    std::string_view body;
    std::string_view ending;
};

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::size_t length = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view whole = text.substr(0, length);
        std::size_t bodyLength = whole.size();
        if (bodyLength > 0 && whole[bodyLength - 1] == '\n') --bodyLength;
        if (bodyLength > 0 && whole[bodyLength - 1] == '\r') --bodyLength;
        lines.push_back({whole.substr(0, bodyLength), whole.substr(bodyLength)});
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool isBlank(const Line& line) { return trimmed(line.body).empty(); }

// The group a header line opens, or nothing for any other line. Only ini texts have
// headers; a spaced text is one group without a name.
std::optional<std::string_view> headerGroup(const Line& line, QVKeyFileSyntax syntax)
{
    const std::string_view body = trimmed(line.body);
    if (syntax != QVKeyFileSyntax::ini || body.size() < 2 || body.front() != '[' || body.back() != ']') return {};
    return body.substr(1, body.size() - 2);
}

// Where the value of `line` lies when the line sets `key`: [begin, end) in its body.
std::optional<std::pair<std::size_t, std::size_t>> valueSpan(const Line& line, const QVKeyFileKey& key)
{
    const std::string_view body = line.body;
    const std::size_t start = body.find_first_not_of(kBlanks);
    if (start == std::string_view::npos || body[start] == '#' || body[start] == ';') return {};
    std::size_t valueStart = 0;
    if (key.syntax == QVKeyFileSyntax::ini) {
        const std::size_t equals = body.find('=');
        if (equals == std::string_view::npos || trimmed(body.substr(0, equals)) != key.key) return {};
        valueStart = equals + 1;
    } else {
        const std::size_t keyEnd = body.find_first_of(kBlanks, start);
        if (body.substr(start, keyEnd == std::string_view::npos ? std::string_view::npos : keyEnd - start) != key.key)
            return {};
        valueStart = keyEnd == std::string_view::npos ? body.size() : keyEnd;
    }
    const std::size_t first = body.find_first_not_of(kBlanks, valueStart);
    if (first == std::string_view::npos) return std::pair{body.size(), body.size()};
    return std::pair{first, body.find_last_not_of(kBlanks) + 1};
}

// For each line, whether it lies in the key's group (headers count as outside).
std::vector<bool> linesInGroup(const std::vector<Line>& lines, const QVKeyFileKey& key)
{
    std::vector<bool> inGroup(lines.size(), false);
    bool inside = key.group.empty();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto group = headerGroup(lines[i], key.syntax)) {
            inside = *group == key.group;
            continue;
        }
        inGroup[i] = inside;
    }
    return inGroup;
}

std::string joined(const std::vector<Line>& lines, std::size_t from = 0)
{
    std::string text;
    for (std::size_t i = from; i < lines.size(); ++i) text.append(lines[i].body).append(lines[i].ending);
    return text;
}

std::string keyLine(const QVKeyFileKey& key, std::string_view value)
{
    return key.key + (key.syntax == QVKeyFileSyntax::ini ? "=" : " ") + std::string(value) + "\n";
}

}  // namespace

std::optional<std::string> QVKeyFileValue(std::string_view text, const QVKeyFileKey& key)
{
    const std::vector<Line> lines = splitLines(text);
    const std::vector<bool> inGroup = linesInGroup(lines, key);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!inGroup[i]) continue;
        if (const auto span = valueSpan(lines[i], key))
            return std::string(lines[i].body.substr(span->first, span->second - span->first));
    }
    return {};
}

std::string QVKeyFileSet(std::string_view text, const QVKeyFileKey& key, std::string_view value)
{
    const std::vector<Line> lines = splitLines(text);
    const std::vector<bool> inGroup = linesInGroup(lines, key);
    std::optional<std::size_t> lastOfSection;  // the last non-blank line of the group's first section
    bool sectionSeen = key.group.empty();
    bool sectionEnded = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (inGroup[i]) {
            if (const auto span = valueSpan(lines[i], key)) {
                std::string result = joined({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(i)});
                const std::string_view before = lines[i].body.substr(0, span->first);
                result.append(before);
                // A spaced line holding the bare key has no blank to part a value from it.
                if (key.syntax == QVKeyFileSyntax::spaced && !before.empty() &&
                    kBlanks.find(before.back()) == std::string_view::npos)
                    result += ' ';
                result.append(value);
                result.append(lines[i].body.substr(span->second)).append(lines[i].ending);
                return result + joined(lines, i + 1);
            }
        }
        if (sectionEnded) continue;
        const auto group = headerGroup(lines[i], key.syntax);
        if (group && sectionSeen) sectionEnded = true;
        if (group && *group == key.group && !sectionSeen) {
            sectionSeen = true;
            lastOfSection = i;
        } else if (inGroup[i] && !isBlank(lines[i])) lastOfSection = i;
    }
    if (sectionSeen && (lastOfSection || key.group.empty())) {
        const std::size_t at = lastOfSection ? *lastOfSection + 1 : 0;
        std::string result = joined({lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at)});
        if (!result.empty() && result.back() != '\n') result += '\n';
        return result + keyLine(key, value) + joined(lines, at);
    }
    std::string result(text);
    if (!result.empty() && result.back() != '\n') result += '\n';
    if (!result.empty()) result += '\n';
    return result + "[" + key.group + "]\n" + keyLine(key, value);
}

std::string QVKeyFileRemove(std::string_view text, const QVKeyFileKey& key)
{
    std::vector<Line> lines = splitLines(text);
    const std::vector<bool> inGroup = linesInGroup(lines, key);
    std::vector<Line> kept;
    bool removedAny = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (inGroup[i] && valueSpan(lines[i], key)) {
            removedAny = true;
            continue;
        }
        kept.push_back(lines[i]);
    }
    // A section of the group that now ends the text with nothing in it is the one a
    // set added: its header goes, and the blank line set put before it.
    if (removedAny && !kept.empty() && headerGroup(kept.back(), key.syntax) == std::string_view(key.group)) {
        kept.pop_back();
        if (!kept.empty() && isBlank(kept.back()) && !kept.back().ending.empty()) kept.pop_back();
    }
    return joined(kept);
}
