// The lookup against theme trees the tests write, and once against the system's own
// Adwaita, which keeps its Trash in two contexts.

#include "ThemeFixtures.h"
#include "desktop/theme/QVIconThemeDirectory.h"
#include "desktop/theme/QVIconThemeIndex.h"
#include "desktop/theme/QVIconThemeLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace themetest;
using QVIconThemeLookup::findIcon;

namespace {

// index.theme of a theme with the given Inherits and directory groups.
std::string index(const std::string& inherits, const std::string& directories, const std::string& groups)
{
    // An empty `inherits` leaves the whole Inherits line out rather than writing an empty value.
    // `groups` must already end its lines, as the text from fixed() does.
    return "[Icon Theme]\nName=Fixture\n" + (inherits.empty() ? "" : "Inherits=" + inherits + "\n") +
           "Directories=" + directories + "\n" + groups;
}

std::string fixed(const std::string& name, int size)
{
    return "[" + name + "]\nSize=" + std::to_string(size) + "\nType=Fixed\n";
}

// Two base folders: `user` before `system`, as a user's own icons folder comes first.
class IconThemeLookupTest : public ::testing::Test {
protected:
    // Gives the path relative to the temporary root, so rows can be written as plain text although
    // the root's own name differs between runs.
    std::string found(std::string_view theme, std::string_view icon, int size) const
    {
        const auto file = findIcon(bases_, theme, icon, size);
        if (!file) return "none";
        return std::filesystem::relative(file->path, root_.path()).string();
    }

    // Must stay declared before the strings below: members are initialized in declaration order,
    // and user_, system_ and bases_ are all built from it.
    TemporaryFolder root_;
    const std::string user_ = root_ / "user", system_ = root_ / "system";
    const std::vector<std::string> bases_{user_, system_, root_ / "pixmaps"};
};

}  // namespace

TEST_F(IconThemeLookupTest, FollowsTheChainDepthFirstThenHicolorThenPixmaps)
{
    // "deep" lies in LeftParent and in Right. Going depth first, the order is Top, Left,
    // LeftParent, Right, so LeftParent's file wins; level by level, Right would come first.
    putFile(system_, "Top/index.theme", index("Left,Right", "48", fixed("48", 48)));
    putFile(system_, "Left/index.theme", index("LeftParent", "48", fixed("48", 48)));
    putFile(system_, "LeftParent/index.theme", index("", "48", fixed("48", 48)));
    putFile(system_, "Right/index.theme", index("", "48", fixed("48", 48)));
    putFile(system_, "hicolor/index.theme", index("", "48", fixed("48", 48)));
    putFile(system_, "Top/48/top.png");
    putFile(system_, "LeftParent/48/deep.png");
    putFile(system_, "Right/48/deep.png");
    putFile(system_, "Right/48/right.svg");
    putFile(system_, "hicolor/48/app.png");
    putFile(root_.path(), "pixmaps/legacy.xpm");
    // A theme's files may lie in any base folder; its index in the first that has one.
    putFile(user_, "Top/48/user.png");

    const std::pair<const char*, const char*> rows[] = {
        {"top", "system/Top/48/top.png"},
        {"user", "user/Top/48/user.png"},
        {"deep", "system/LeftParent/48/deep.png"},  // Left's parent before Right
        {"right", "system/Right/48/right.svg"},
        {"app", "system/hicolor/48/app.png"},
        {"legacy", "pixmaps/legacy.xpm"},
        {"nowhere", "none"},
        {"../Top/48/top", "none"},
        {".hidden", "none"},
    };
    for (const auto& [icon, expected] : rows) EXPECT_EQ(found("Top", icon, 48), expected) << icon;
    // Only the theme's own Inherits list is returned: neither LeftParent, which is one level
    // further down, nor the implied hicolor.
    EXPECT_EQ(QVIconThemeLookup::inheritedThemes(bases_, "Top"), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(QVIconThemeLookup::themeDisplayName(bases_, "Top"), "Fixture");
    EXPECT_EQ(QVIconThemeLookup::themeFolder(bases_, "Top"), system_ + "/Top");
    // A theme that is nowhere still has hicolor under it.
    EXPECT_EQ(found("Missing", "app", 48), "system/hicolor/48/app.png");
    EXPECT_FALSE(QVIconThemeLookup::themeFolder(bases_, "Missing"));
    EXPECT_FALSE(QVIconThemeLookup::themeDisplayName(bases_, "Missing"));
}

TEST_F(IconThemeLookupTest, CyclesAndHostileInheritsEnd)
{
    putFile(system_, "A/index.theme", index("B", "16", fixed("16", 16)));
    // A and B inherit each other, and B names A twice. "../escape" would lead from system to a
    // real theme folder beside it, so finding "secret" would mean that the entry had been used as
    // a path.
    putFile(system_, "B/index.theme", index("A,../escape,.,A", "16", fixed("16", 16)));
    putFile(root_.path(), "escape/index.theme", index("", "16", fixed("16", 16)));
    putFile(root_.path(), "escape/16/secret.png");
    putFile(system_, "B/16/b.png");
    EXPECT_EQ(found("A", "b", 16), "system/B/16/b.png");
    EXPECT_EQ(found("A", "secret", 16), "none");
    // A name that exists nowhere makes the lookup go through every parent, so this is the call
    // that would not return if the cycle were not noticed.
    EXPECT_EQ(found("A", "absent", 16), "none");
    // A chain longer than any real one: the lookup gives up, it does not recurse forever.
    for (int i = 0; i <= 200; ++i)
        putFile(system_, "T" + std::to_string(i) + "/index.theme", index("T" + std::to_string(i + 1), "16", fixed("16", 16)));
    putFile(system_, "T200/16/end.png");
    // T0 is 200 steps away from the file in T200 and T190 only 10. The depth limit may therefore
    // be changed, but it has to allow 10 steps and stop before 200.
    EXPECT_EQ(found("T0", "end", 16), "none");
    EXPECT_EQ(found("T190", "end", 16), "system/T200/16/end.png");
}

TEST_F(IconThemeLookupTest, PicksTheMatchingOrClosestDirectory)
{
    // Threshold=3 around 24 makes [near] serve 21 to 27, and [scalable] serves 40 to 96. [bad] has
    // an unreadable size, and "missing-group" in the list below has no group at all; neither may
    // be chosen.
    const std::string groups = fixed("16", 16) + fixed("32", 32) + fixed("128", 128) +
                               "[scalable]\nSize=64\nType=Scalable\nMinSize=40\nMaxSize=96\n" +
                               "[near]\nSize=24\nType=Threshold\nThreshold=3\n" + "[bad]\nSize=abc\nType=Fixed\n";
    putFile(system_, "S/index.theme", index("", "16,32,128,scalable,near,bad,missing-group", groups));
    // "bad" gets an icon too, so that a lookup which wrongly used this directory would show up in
    // the result rather than find nothing there.
    for (const char* dir : {"16", "32", "128", "bad"}) putFile(system_, std::string("S/") + dir + "/icon.png");
    putFile(system_, "S/scalable/icon.svg");
    putFile(system_, "S/near/icon.png");
    putFile(system_, "S/16/only-small.png");
    putFile(system_, "S/128/png-and-svg.svg");
    putFile(system_, "S/128/png-and-svg.png");

    // An exact match wins; otherwise the smallest distance does. For 120, the 128 directory is 8
    // away and scalable is 24 past its 96. For 512, 128 is 384 away and scalable 416. For 1, 16 is
    // 15 away and near is 20 short of its 21. The last row has both files in one directory, where
    // the PNG goes before the SVG.
    const std::tuple<const char*, int, const char*> rows[] = {
        {"icon", 16, "system/S/16/icon.png"},
        {"icon", 32, "system/S/32/icon.png"},
        {"icon", 48, "system/S/scalable/icon.svg"},  // inside 40..96
        {"icon", 96, "system/S/scalable/icon.svg"},
        {"icon", 22, "system/S/near/icon.png"},     // 24 ± 3
        {"icon", 27, "system/S/near/icon.png"},
        {"icon", 100, "system/S/scalable/icon.svg"},  // 4 past 96, 28 short of 128
        {"icon", 120, "system/S/128/icon.png"},
        {"icon", 28, "system/S/near/icon.png"},     // 1 from 27, 4 from 32
        {"icon", 512, "system/S/128/icon.png"},     // closest from above
        {"icon", 1, "system/S/16/icon.png"},
        {"only-small", 256, "system/S/16/only-small.png"},  // any size beats nothing
        {"png-and-svg", 128, "system/S/128/png-and-svg.png"},
    };
    for (const auto& [icon, size, expected] : rows) EXPECT_EQ(found("S", icon, size), expected) << icon << " " << size;
    const auto scalable = findIcon(bases_, "S", "icon", 48);
    ASSERT_TRUE(scalable);
    EXPECT_TRUE(scalable->scalable);
    // The result carries the directory's nominal Size, 64, not the 48 that was asked for.
    EXPECT_EQ(scalable->size, 64);
}

TEST(IconThemeDirectoryTest, SizeDistanceFollowsEachType)
{
    // The numbers are, in order, size, scale, smallest size, largest size and threshold. Fixed and
    // threshold directories repeat their size as both bounds.
    QVIconThemeDirectory fixedDir{"f", QVIconThemeDirectory::Type::fixed, 48, 1, 48, 48, 2};
    QVIconThemeDirectory scalableDir{"s", QVIconThemeDirectory::Type::scalable, 64, 1, 16, 256, 2};
    QVIconThemeDirectory thresholdDir{"t", QVIconThemeDirectory::Type::threshold, 32, 1, 32, 32, 4};
    QVIconThemeDirectory doubled{"d", QVIconThemeDirectory::Type::fixed, 24, 2, 24, 24, 2};
    // Distances count real pixels, size times scale. `doubled` is 24 at scale 2, thus 48 pixels:
    // asked for 24 at scale 1 it is 24 away. Asked for 48 at scale 1 the distance is 0, yet it
    // does not match, because a match also needs the same scale. For the threshold directory, 32 ±
    // 4 gives 28 to 36, so both 24 and 40 are 4 away.
    const std::tuple<const QVIconThemeDirectory*, int, bool, std::int64_t> rows[] = {
        {&fixedDir, 48, true, 0},      {&fixedDir, 40, false, 8},       {&fixedDir, 64, false, 16},
        {&scalableDir, 16, true, 0},   {&scalableDir, 8, false, 8},     {&scalableDir, 300, false, 44},
        {&thresholdDir, 28, true, 0},  {&thresholdDir, 36, true, 0},    {&thresholdDir, 24, false, 4},
        {&thresholdDir, 40, false, 4}, {&doubled, 24, false, 24},       {&doubled, 48, false, 0},
    };
    for (const auto& [directory, size, matches, distance] : rows) {
        SCOPED_TRACE(directory->name + " " + std::to_string(size));
        EXPECT_EQ(directory->matchesSize(size, 1), matches);
        EXPECT_EQ(directory->sizeDistance(size, 1), distance);
    }
    EXPECT_TRUE(doubled.matchesSize(24, 2));
    // The request is 2^30 times 2^30, or 2^60 pixels, less the directory's 48. The product
    // overflows a 32-bit int, so it has to be computed in 64 bits.
    EXPECT_EQ(doubled.sizeDistance(1 << 30, 1 << 30), (std::int64_t{1} << 60) - 48);
}

// The machine's Adwaita keeps user-trash in places/ and user-trash-full in status/.
TEST(IconThemeLookupSystemTest, FindsAdwaitasTrashInTheSystemFolders)
{
    if (!std::filesystem::exists("/usr/share/icons/Adwaita/index.theme"))
        GTEST_SKIP() << "no Adwaita theme on this machine";
    const std::vector<std::string> bases{"/usr/share/icons", "/usr/share/pixmaps"};
    const auto empty = findIcon(bases, "Adwaita", "user-trash", 256);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->path, "/usr/share/icons/Adwaita/256x256/places/user-trash.png");
    // Decodes the file as well, so the path is known to hold a picture of the size its folder
    // promises.
    EXPECT_EQ(filePixels(empty->path).width, 256);
    const auto full = findIcon(bases, "Adwaita", "user-trash-full", 48);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->path, "/usr/share/icons/Adwaita/48x48/status/user-trash-full.png");
    EXPECT_EQ(QVIconThemeLookup::themeDisplayName(bases, "Adwaita"), "Adwaita");
}

TEST(IconThemeLookupSystemTest, BaseFoldersFollowTheEnvironment)
{
    // Keeps a copy of each value, as the pointer from getenv may not survive a later setenv. An
    // empty optional means the variable was not set, which differs from being set to an empty
    // string.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share/", 1);
    // The relative XDG_DATA_HOME is ignored and no default takes its place, so the list starts at
    // ~/.icons. The relative entry in XDG_DATA_DIRS is dropped as well, and the slash ending
    // "/usr/share/" is not doubled.
    EXPECT_EQ(QVIconThemeLookup::baseFolders(),
              (std::vector<std::string>{"/home/u/.icons", "/opt/share/icons", "/usr/share/icons", "/usr/share/pixmaps"}));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    // With both variables unset the defaults come in: ~/.local/share ahead of ~/.icons, then
    // /usr/local/share and /usr/share.
    EXPECT_EQ(QVIconThemeLookup::baseFolders(),
              (std::vector<std::string>{"/home/u/.local/share/icons", "/home/u/.icons", "/usr/local/share/icons",
                                        "/usr/share/icons", "/usr/share/pixmaps"}));
    // The environment belongs to the whole process, so later tests would see these values. The
    // checks above are EXPECT and not ASSERT, so a failed one still gets here.
    for (const Saved& s : saved) {
        if (s.value) ::setenv(s.name, s.value->c_str(), 1);
        else ::unsetenv(s.name);
    }
}
