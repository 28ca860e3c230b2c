// The index.theme reader on what real and hostile files hold.

#include "desktop/theme/QVIconThemeDirectory.h"
#include "desktop/theme/QVIconThemeIndex.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(IconThemeIndexTest, ReadsGroupsKeysAndNothingThatIsNotThere)
{
    // The text opens with a byte order mark and mixes CRLF with LF line ends, and none of that may
    // leak into a key or value. The second [Icon Theme] header reopens the same group, so its Name
    // overwrites the first one while Comment and Name[de] stay. "[broken" has no closing bracket:
    // it opens no group, but it also ends the current one, so Injected lands nowhere.
    const auto index = QVIconThemeIndex::parse(
        "\xEF\xBB\xBF# a comment\nStray=before any group\n[Icon Theme]\r\nName = Spaced Name \r\n"
        "Name[de]=Deutsch\nComment=Tab\\tand\\sspace\\\\ and \\q\nno equals sign\n=no key\n"
        "[broken\nInjected=yes\n[Icon Theme]\nInherits=A, B,,C \nName=Last\n");
    ASSERT_TRUE(index);
    EXPECT_EQ(*index->value("Icon Theme", "Name"), "Last");
    EXPECT_EQ(*index->value("Icon Theme", "Name[de]"), "Deutsch");
    EXPECT_EQ(*index->value("Icon Theme", "Comment"), "Tab\tand space\\ and \\q");
    // "A, B,,C " has blanks around entries and an empty one between two commas; splitList trims
    // the first and drops the second.
    EXPECT_EQ(QVIconThemeIndex::splitList(*index->value("Icon Theme", "Inherits")),
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(index->value("Icon Theme", "Stray"), nullptr);
    EXPECT_EQ(index->value("Icon Theme", "Injected"), nullptr);
    EXPECT_EQ(index->value("broken", "Injected"), nullptr);
    EXPECT_EQ(index->value("Icon Theme", "no equals sign"), nullptr);
    EXPECT_FALSE(index->hasGroup("broken"));
}

TEST(IconThemeIndexTest, RefusesWhatNoIndexHolds)
{
    // The value alone fills the limit, so "K=" takes the line two characters past it.
    const std::string tooLong = "[G]\nK=" + std::string(QVIconThemeIndex::kMaxLineLength, 'x') + "\n";
    std::string manyGroups;
    // The loop includes kMaxGroups itself, so it writes one group more than allowed, each with a
    // different name so that none of them merge.
    for (std::size_t i = 0; i <= QVIconThemeIndex::kMaxGroups; ++i) manyGroups += "[" + std::to_string(i) + "]\n";
    // The length 10 is spelled out because a std::string built from the bare literal would stop at
    // the NUL and lose the very byte this row is about.
    const std::pair<const char*, std::string> rows[] = {
        {"NUL byte", std::string("[G]\nK=a\0b\n", 10)},
        {"line too long", tooLong},
        {"too many groups", manyGroups},
        {"too large", std::string(QVIconThemeIndex::kMaxFileSize + 1, '#')},
    };
    for (const auto& [why, text] : rows) EXPECT_FALSE(QVIconThemeIndex::parse(text)) << why;
    EXPECT_TRUE(QVIconThemeIndex::parse(""));
}

TEST(IconThemeIndexTest, ReadsOnlyRegularFilesOfBoundedSize)
{
    TemporaryFolder folder;
    writeText(folder / "good", "[Icon Theme]\nName=Good\n");
    writeText(folder / "large", std::string(QVIconThemeIndex::kMaxFileSize + 1, '#'));
    // Opening a FIFO for reading blocks until a writer comes, so a reader that did not refuse it
    // first would hang here instead of failing.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(QVIconThemeIndex::readFile(folder / "good"));
    EXPECT_EQ(*QVIconThemeIndex::readFile(folder / "good")->value("Icon Theme", "Name"), "Good");
    for (const char* name : {"large", "fifo", "missing", ""}) EXPECT_FALSE(QVIconThemeIndex::readFile(folder / name)) << name;
}

TEST(IconThemeIndexTest, DirectoriesSkipEntriesThatCannotBeUsed)
{
    const auto index = QVIconThemeIndex::parse(
        "[Icon Theme]\nDirectories=ok,nosize,zero,neg,huge,junk,../up,a/./b,/abs,nogroup,odd-type\n"
        "ScaledDirectories=scaled\n[ok]\nSize=16\nType=Fixed\n[nosize]\nType=Fixed\n[zero]\nSize=0\n"
        "[neg]\nSize=-4\n[huge]\nSize=99999999999\n[junk]\nSize=16px\n[../up]\nSize=16\n[a/./b]\nSize=16\n"
        "[/abs]\nSize=16\n[odd-type]\nSize=20\nType=Weird\n[scaled]\nSize=16\nScale=2\nType=Scalable\n");
    ASSERT_TRUE(index);
    // Directories come first, then ScaledDirectories, each in listed order. "16px" must not pass
    // as 16, and 99999999999 does not fit in an int.
    const auto directories = QVIconThemeDirectories(*index);
    ASSERT_EQ(directories.size(), 3u);
    EXPECT_EQ(directories[0].name, "ok");
    EXPECT_EQ(directories[1].name, "odd-type");
    // An unknown Type does not drop the directory: it is read as threshold, with 2 as the
    // threshold when the group gives none.
    EXPECT_EQ(directories[1].type, QVIconThemeDirectory::Type::threshold);
    EXPECT_EQ(directories[1].threshold, 2);
    EXPECT_EQ(directories[2].name, "scaled");
    EXPECT_EQ(directories[2].scale, 2);
    // Without a MinSize key, the lower bound of a scalable directory is its Size, here 16.
    EXPECT_EQ(directories[2].minSize, 16);
}
