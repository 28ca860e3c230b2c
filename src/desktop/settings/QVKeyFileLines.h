#pragma once
// Editing one key of one group in an ini-style text (kdeglobals, GTK's settings.ini,
// and, with a space instead of '=', the xsettingsd file) while every other byte stays
// as it was. The texts come from the user's files: no line of them is ever rewritten
// except the one key's, and the caller refuses values that could start a new line.

#include <optional>
#include <string>
#include <string_view>

// How a line names its key: "key=value" (ini) or "key value" (xsettingsd).
enum class QVKeyFileSyntax { ini, spaced };

struct QVKeyFileKey {
    std::string group;  // "Icons" for "[Icons]"; empty for a file without groups (xsettingsd)
    std::string key;
    QVKeyFileSyntax syntax = QVKeyFileSyntax::ini;
};

// The value of the key's first line in the group (trimmed of the blanks around it),
// or nothing when the group has no such line.
std::optional<std::string> QVKeyFileValue(std::string_view text, const QVKeyFileKey& key);
// The text with the key's first line in the group holding `value` instead; where the
// group has no such line, the line is added at the end of the group's first section,
// and where there is no such group, a new section is added at the end.
std::string QVKeyFileSet(std::string_view text, const QVKeyFileKey& key, std::string_view value);
// The text without the key's lines in the group. A section left with no line at all
// goes too, with the blank line before it, so that removing what QVKeyFileSet added
// gives back the text before it.
std::string QVKeyFileRemove(std::string_view text, const QVKeyFileKey& key);
