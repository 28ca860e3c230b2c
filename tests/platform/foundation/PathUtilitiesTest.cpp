/*
 * Runs tables of paths through joining, splitting and standardizing, then checks which names count
 * as plain file names. No file or folder is created; the cases compare text with text. Each table
 * has its own struct, whose output operator makes a failing case show its path. Several cases are
 * there for spellings that mean the same place, such as doubled or trailing slashes.
 */
#include "platform/foundation/NSPathUtilities.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

struct JoinCase {
    const char* path;
    const char* component;
    const char* joined;
};

// GoogleTest uses this operator to print the parameter of a failing case; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const JoinCase& c)
{
    return out << '"' << c.path << "\" + \"" << c.component << '"';
}

class PathJoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(PathJoinTest, PutsExactlyOneSeparatorBetween)
{
    EXPECT_EQ(stringByAppendingPathComponent(GetParam().path, GetParam().component), GetParam().joined);
}

// An empty path gives the bare component with no slash in front, since "/trashfull.png" would be a
// place at the root. A path that already ends in a slash, the root included, gets no second one.
INSTANTIATE_TEST_SUITE_P(Cases, PathJoinTest,
                         testing::Values(JoinCase{"/var/folders", "ab", "/var/folders/ab"},
                                         JoinCase{"/var/folders/", "ab", "/var/folders/ab"},
                                         JoinCase{"", "trashfull.png", "trashfull.png"},
                                         JoinCase{"/", "Users", "/Users"},
                                         JoinCase{"x/y", "C/com.apple.dock.iconcache",
                                                  "x/y/C/com.apple.dock.iconcache"}));

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << '"' << c.path << '"'; }

class PathSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(PathSplitTest, CutsBeforeTheLastComponent)
{
    PathParts parts = splitLastPathComponent(GetParam().path);
    EXPECT_EQ(parts.folder, GetParam().folder);
    EXPECT_EQ(parts.name, GetParam().name);
}

// A bare name gets "." as its folder, so the folder part is not empty even for an empty path.
// Trailing and doubled slashes are dropped, but ".." is kept as a name and not resolved here.
INSTANTIATE_TEST_SUITE_P(Cases, PathSplitTest,
                         testing::Values(SplitCase{"a/b", "a", "b"}, SplitCase{"a/b/", "a", "b"},
                                         SplitCase{"a//b", "a", "b"}, SplitCase{"b", ".", "b"},
                                         SplitCase{"/b", "/", "b"}, SplitCase{"/", "/", ""},
                                         SplitCase{"", ".", ""}, SplitCase{"a/..", "a", ".."}));

struct StandardizeCase {
    const char* path;
    const char* standardized;
};

std::ostream& operator<<(std::ostream& out, const StandardizeCase& c) { return out << '"' << c.path << '"'; }

class PathStandardizeTest : public testing::TestWithParam<StandardizeCase> {};

// The folder guard sees only the last component of what this gives: whatever names a
// folder must end in that folder's own name.
TEST_P(PathStandardizeTest, SpellsEveryPathOneWay)
{
    EXPECT_EQ(stringByStandardizingPath(GetParam().path), GetParam().standardized);
}

// A ".." removes the name before it and stays when there is none: in "a/../../b" the first takes
// back "a" and the second remains, giving "../b". At the root there is nothing above, so "/../a/."
// becomes "/a". A relative path that cancels out becomes ".", while an empty path stays empty.
// Names such as "..x" and "..." are ordinary.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathStandardizeTest,
    testing::Values(StandardizeCase{"a/b", "a/b"}, StandardizeCase{"a/b/", "a/b"}, StandardizeCase{"a//b//", "a/b"},
                    StandardizeCase{"a/b/.", "a/b"}, StandardizeCase{"./a/./b/./", "a/b"},
                    StandardizeCase{"a/x/../b", "a/b"}, StandardizeCase{"a/b/x/y/../..", "a/b"},
                    StandardizeCase{"a/..", "."}, StandardizeCase{".", "."}, StandardizeCase{"./", "."},
                    StandardizeCase{"../a/", "../a"}, StandardizeCase{"../../a/..", "../.."},
                    StandardizeCase{"a/../../b", "../b"}, StandardizeCase{"/", "/"}, StandardizeCase{"//", "/"},
                    StandardizeCase{"/..", "/"}, StandardizeCase{"/../a/.", "/a"},
                    StandardizeCase{"//tmp//a/./", "/tmp/a"}, StandardizeCase{"/tmp/a/..", "/tmp"},
                    StandardizeCase{"..x/.y/...", "..x/.y/..."}, StandardizeCase{"", ""}));

TEST(PathNameTest, RefusesNamesThatLeaveTheirFolder)
{
    // The explicit length 3 keeps the zero byte in the last name; built from the literal alone it
    // would end at "a" and be accepted. System calls stop at that byte, so they would act on a
    // different name from the one checked.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "../x", "a/b", std::string("a\0b", 3)})
        EXPECT_FALSE(isPlainFileName(name)) << name;
    // Leading dots do not disqualify a name: "..x" is allowed, and of the names made of dots alone
    // the list above refuses "." and "..".
    for (const std::string name : {"trashfull@2x.png", ".hidden", "..x", "a b"})
        EXPECT_TRUE(isPlainFileName(name)) << name;
}

}  // namespace
