// The key-file line editor: one key of one group changes, every other byte stays, and
// removing what a set added gives back the text before it.

#include "desktop/settings/QVKeyFileLines.h"

#include <gtest/gtest.h>

namespace {

// The two syntaxes under test: ini has groups and an equals sign between key and value, while
// spaced has no groups, hence the empty group name, and blanks between the two.
const QVKeyFileKey kIcons{"Icons", "Theme", QVKeyFileSyntax::ini};
const QVKeyFileKey kXsettings{"", "Net/IconThemeName", QVKeyFileSyntax::spaced};

struct EditCase {
    std::string text;
    QVKeyFileKey key;
    // No value means the key is missing, while an empty string means it is there with nothing
    // after it, as in Theme= on its own.
    std::optional<std::string> value;  // what is read before
    std::string afterSet;              // after setting "New"
};

TEST(KeyFileLinesTest, SetsOnlyTheKeysValueAndReadsItBack)
{
    // A new group goes to the end after a blank line, and a last line without a line break gets
    // one first. A new key goes below the last filled line of its group, before the blank line
    // that parts it from the next. Comments, Theme[de], Themes and the group [Icons][Sub] are not
    // taken for the key. In the spaced syntax the quotes belong to the value.
    const std::vector<EditCase> cases = {
        {"", kIcons, {}, "[Icons]\nTheme=New\n"},
        {"[General]\na=1\n", kIcons, {}, "[General]\na=1\n\n[Icons]\nTheme=New\n"},
        {"[General]\na=1", kIcons, {}, "[General]\na=1\n\n[Icons]\nTheme=New\n"},
        {"[Icons]\nTheme = Old  \r\n[KDE]\nTheme=x\n", kIcons, "Old", "[Icons]\nTheme = New  \r\n[KDE]\nTheme=x\n"},
        {"[KDE]\nTheme=x\n[Icons]\nSize=2\n\n[B]\n", kIcons, {}, "[KDE]\nTheme=x\n[Icons]\nSize=2\nTheme=New\n\n[B]\n"},
        {"[Icons]\n#Theme=Old\nTheme[de]=Alt\nThemes=no\n", kIcons, {}, "[Icons]\n#Theme=Old\nTheme[de]=Alt\nThemes=no\nTheme=New\n"},
        {"[Icons][Sub]\nTheme=Sub\n[Icons]\nTheme=\n", kIcons, "", "[Icons][Sub]\nTheme=Sub\n[Icons]\nTheme=New\n"},
        {"Net/ThemeName \"A\"\nNet/IconThemeName \"Old\" \n", kXsettings, "\"Old\"",
         "Net/ThemeName \"A\"\nNet/IconThemeName New \n"},
        {"# x\nNet/IconThemeNameX 1\n", kXsettings, {}, "# x\nNet/IconThemeNameX 1\nNet/IconThemeName New\n"},
        {"", kXsettings, {}, "Net/IconThemeName New\n"},
        {"  Net/IconThemeName\n", kXsettings, "", "  Net/IconThemeName New\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVKeyFileValue(c.text, c.key), c.value);
        const std::string set = QVKeyFileSet(c.text, c.key, "New");
        EXPECT_EQ(set, c.afterSet);
        EXPECT_EQ(QVKeyFileValue(set, c.key), "New");
    }
}

TEST(KeyFileLinesTest, RemovingWhatASetAddedGivesBackTheText)
{
    // A group that the set added at the end goes again with its blank line, but the empty [Icons]
    // already standing before [B] has to stay.
    for (const std::string& text : {std::string(), std::string("[General]\na=1\n"), std::string("[A]\n\n[Icons]\n\n[B]\nx=1\n"),
                                    std::string("[Icons]\nSize=2\n# c\n\n[B]\n"), std::string("[A]\r\nb=2\r\n")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QVKeyFileRemove(QVKeyFileSet(text, kIcons, "New"), kIcons), text);
    }
    for (const std::string& text : {std::string(), std::string("# mine\nXft/DPI 1\n")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(QVKeyFileRemove(QVKeyFileSet(text, kXsettings, "\"N\""), kXsettings), text);
    }
}

TEST(KeyFileLinesTest, SettingTheOldValueBackGivesBackTheText)
{
    // The odd blanks and tabs around the value must survive both sets, and the space inside Old
    // Name belongs to the value.
    const std::string text = "[General]\nx=1\n[Icons]\n  Theme\t=  Old Name\t\n[Z]\nTheme=z\n";
    EXPECT_EQ(QVKeyFileSet(QVKeyFileSet(text, kIcons, "New"), kIcons, "Old Name"), text);
    // Removing takes the whole line with its indent. The emptied [Icons] header stays, as another
    // group follows it, and the Theme of [Z] is not touched.
    EXPECT_EQ(QVKeyFileRemove(text, kIcons), "[General]\nx=1\n[Icons]\n[Z]\nTheme=z\n");
}

}  // namespace
