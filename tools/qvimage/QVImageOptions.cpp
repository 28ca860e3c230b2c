/*
 * Splits the command line's words into options and operands in a single pass. The loop index is
 * shared with valueOf, which moves it forward when an option's value is a separate word, so that
 * the value is not read again as an operand. Errors leave as QVImageUsageError, and whether an
 * option suits the chosen output is not decided here.
 */
#include "QVImageOptions.h"

#include "QVImageWords.h"
#include "platform/imageio/CGImageEncoding.h"

#include <string_view>

namespace {

// "--name=value" or "--name value": the value, taken from the next word when needed.
std::string valueOf(std::string_view name, std::span<const std::string> words, std::size_t& i)
{
    const std::string& word = words[i];
    // Relies on names() having matched this word. "--quality=80" gives "80", and "--quality="
    // gives an empty value.
    if (word.size() > name.size() && word[name.size()] == '=') return word.substr(name.size() + 1);
    if (i + 1 >= words.size()) throw QVImageUsageError(std::string(name) + " needs a value");
    // The next word is taken whatever it looks like, even if it starts with "--".
    return words[++i];
}

// The character after the name must be "=" or the end, so "--formats" does not pass for
// "--format".
bool names(const std::string& word, std::string_view name)
{
    return word.compare(0, name.size(), name) == 0 && (word.size() == name.size() || word[name.size()] == '=');
}

int qualityOf(const std::string& word)
{
    const std::int64_t quality = QVImageParseInteger(word);
    // The range is checked on the 64-bit value, before the narrowing to int could change it.
    if (quality < kCGImageEncodingMinQuality || quality > kCGImageEncodingMaxQuality)
        throw QVImageUsageError("--quality " + word + " is not from 0 to 100");
    return static_cast<int>(quality);
}

}  // namespace

QVImageOptions QVImageExtractOptions(std::span<const std::string> words, std::vector<std::string>& operands)
{
    QVImageOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool shortOption = word == "-h" || word == "-v" || word == "-V";
        // "-90" is an operand because its second character is not "-" and it is not one of the
        // three short options. "--" falls through to the next branch the first time; after that it
        // is an operand too.
        if (optionsEnded || word == "-" || word.size() < 2 || word[0] != '-' || (word[1] != '-' && !shortOption)) {
            operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "-h" || word == "--help") {
            options.help = true;
        } else if (word == "-V" || word == "--version") {
            options.version = true;
        } else if (word == "-v" || word == "--verbose") {
            options.verbose = true;
        } else if (word == "--debug") {
            options.debug = true;
        } else if (names(word, "--quality")) {
            options.quality = qualityOf(valueOf("--quality", words, i));
        } else if (names(word, "--compression")) {
            options.compression = valueOf("--compression", words, i);
        } else if (names(word, "--format")) {
            options.format = valueOf("--format", words, i);
        } else {
            throw QVImageUsageError("unknown option \"" + word + "\"");
        }
    }
    return options;
}
