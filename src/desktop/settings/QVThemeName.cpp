/*
 * Decides whether a theme name may be stored and words the reason when it may not. The encoding is
 * checked before the characters, so the byte loop that follows works on well-formed text, and the
 * first problem found is the one returned.
 */
#include "desktop/settings/QVThemeName.h"

namespace {

// True when `text` is well-formed UTF-8 without overlong forms or surrogates.
bool isValidUTF8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
        // such as a stray continuation byte.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead's payload bits. For C3 A9 it is 0x7F >> 2 = 0x1F, which leaves
        // 3, and the next byte makes (3 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, with entry 0 as padding. C0 80 decodes to 0, below the 0x80 that two
        // bytes must reach, so it is refused as overlong.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string QVThemeNameProblem(std::string_view name, std::string_view alsoRefused)
{
    if (name.empty()) return "the theme name is empty";
    if (!isValidUTF8(name)) return "the theme name is not valid UTF-8";
    // Going byte by byte is enough: multi-byte characters consist of bytes from 0x80 up, so no
    // part of one looks like a control character.
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "the theme name holds a control character";
        if (alsoRefused.find(c) != std::string_view::npos)
            return std::string("the theme name holds the character '") + c + "', which this setting cannot store";
    }
    if (name.front() == ' ' || name.back() == ' ') return "the theme name starts or ends with a blank";
    return {};
}
