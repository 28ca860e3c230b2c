#include "desktop/theme/QVTrashThemeIndexText.h"

#include <string_view>

namespace QVTrashTheme {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF:
// what the key-file format requires of a value.
bool isUTF8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4                   ? 4
                                                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
    return true;
}

// A value that reads back as written and cannot change the file's structure: no
// control character (a newline would start a key of its own), no bracket (a group's
// look), no backslash (an escape would change it on reading), no blank at either end
// (the reader trims them).
std::string checkValue(std::string_view what, std::string_view value, std::size_t maxLength)
{
    const std::string name(what);
    if (value.empty()) return name + " is empty";
    if (value.size() > maxLength) return name + " is longer than " + std::to_string(maxLength) + " bytes";
    if (!isUTF8(value)) return name + " is not UTF-8 text";
    for (const char c : value) {
        if (isControl(static_cast<unsigned char>(c))) return name + " holds a control character";
        if (c == '[' || c == ']' || c == '\\') return name + " holds '" + std::string(1, c) + "'";
    }
    if (value.front() == ' ' || value.back() == ' ') return name + " begins or ends with a space";
    return {};
}

// A folder name that is one plain entry of the icons folder and no hidden one.
std::string checkFolderName(std::string_view what, std::string_view name, std::size_t maxLength)
{
    if (std::string problem = checkValue(what, name, maxLength); !problem.empty()) return problem;
    if (name.find('/') != std::string_view::npos) return std::string(what) + " holds '/'";
    if (name.front() == '.') return std::string(what) + " begins with '.'";
    return {};
}

}  // namespace

std::string checkDescription(const ThemeDescription& description)
{
    if (std::string problem = checkFolderName("the theme's folder name", description.folderName, kMaxFolderNameLength);
        !problem.empty())
        return problem;
    if (std::string problem = checkValue("the theme's name", description.displayName, kMaxDisplayNameLength);
        !problem.empty())
        return problem;
    // Inherits= is a comma-separated list: a comma would lay a second theme under ours.
    if (std::string problem = checkFolderName("the inherited theme's name", description.inherits, kMaxFolderNameLength);
        !problem.empty())
        return problem;
    if (description.inherits.find(',') != std::string::npos) return "the inherited theme's name holds ','";
    if (description.inherits == description.folderName) return "the theme cannot inherit itself";
    return {};
}

std::string sizeDirectoryName(int size)
{
    const std::string side = std::to_string(size);
    return side + "x" + side + "/places";
}

std::string indexThemeText(const ThemeDescription& description)
{
    std::string directories, groups;
    for (const int size : kSizes) {
        const std::string name = sizeDirectoryName(size);
        directories += (directories.empty() ? "" : ",") + name;
        groups += "\n[" + name + "]\nSize=" + std::to_string(size) + "\nContext=Places\nType=Fixed\n";
    }
    return "[Icon Theme]\nName=" + description.displayName + "\nComment=The Trash pictures chosen in the Trash editor, over " +
           description.inherits + "\nInherits=" + description.inherits + "\nDirectories=" + directories + "\n" + groups;
}

}  // namespace QVTrashTheme
