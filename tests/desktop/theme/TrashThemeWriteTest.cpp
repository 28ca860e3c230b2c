// The Trash theme written into a fresh icons folder: every size, the set's own pixels
// at 256 and 128, an index.theme our reader and the lookup understand, and a refusal,
// with nothing left behind, for every folder and name it must not write.

#include "ThemeFixtures.h"
#include "desktop/theme/QVIconThemeDirectory.h"
#include "desktop/theme/QVIconThemeIndex.h"
#include "desktop/theme/QVIconThemeLookup.h"
#include "desktop/theme/QVTrashThemeFolder.h"
#include "trash/sets/PrivateMount.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace themetest;
using QVTrashTheme::ThemeDescription;

namespace {

// The display name is made from the parent, as in "Trash Editor (Adwaita)". A row that passes an
// odd `inherits` therefore puts the same odd text into the display name too.
ThemeDescription description(std::string folder = "qv-trash", std::string inherits = "Adwaita")
{
    return {std::move(folder), "Trash Editor (" + inherits + ")", inherits};
}

}  // namespace

TEST(TrashThemeWriteTest, WritesEverySizeFromTheSetsOwnPictures)
{
    TemporaryFolder icons;
    const auto set = seededSet(1);
    ASSERT_TRUE(set);
    std::string error;
    ASSERT_TRUE(QVTrashTheme::writeTheme(icons.path(), description(), *set, error)) << error;

    const std::string theme = icons / "qv-trash";
    // Filled with one folder per entry of kSizes and compared as a whole set further down, so a
    // missing size and an unexpected extra file both fail.
    std::set<std::string> expectedNames{"index.theme"};
    for (const int size : QVTrashTheme::kSizes) {
        const std::string side = std::to_string(size), directory = side + "x" + side;
        expectedNames.insert(directory);
        SCOPED_TRACE(directory);
        EXPECT_EQ(namesIn(theme + "/" + directory), std::set<std::string>{"places"});
        EXPECT_EQ(namesIn(theme + "/" + directory + "/places"),
                  (std::set<std::string>{"user-trash.png", "user-trash-full.png"}));
        for (const char* name : {"user-trash.png", "user-trash-full.png"}) {
            // filePixels gives an empty bitmap when a file can't be read, so the size checks also
            // catch a missing or broken PNG.
            const Pixels pixels = filePixels(theme + "/" + directory + "/places/" + name);
            EXPECT_EQ(pixels.width, size) << name;
            EXPECT_EQ(pixels.height, size) << name;
        }
    }
    EXPECT_EQ(namesIn(theme), expectedNames) << "no icon-theme.cache, nothing else";
    const std::string big = theme + "/256x256/places/", half = theme + "/128x128/places/";
    // The 256 files must equal the set's 2x pictures and the 128 files its 1x pictures, pixel for
    // pixel. This pins down that those two sizes are taken from the set as they are, with full and
    // empty not swapped.
    EXPECT_TRUE(bitmaptest::bitmapsEqual(filePixels(big + "user-trash-full.png"), picturePixels(set->full2x().get())));
    EXPECT_TRUE(bitmaptest::bitmapsEqual(filePixels(big + "user-trash.png"), picturePixels(set->empty2x().get())));
    EXPECT_TRUE(bitmaptest::bitmapsEqual(filePixels(half + "user-trash-full.png"), picturePixels(set->full().get())));
    EXPECT_TRUE(bitmaptest::bitmapsEqual(filePixels(half + "user-trash.png"), picturePixels(set->empty().get())));
    // The reduced sizes keep the two pictures apart: neither is made from the other's.
    EXPECT_FALSE(bitmaptest::bitmapsEqual(filePixels(theme + "/16x16/places/user-trash.png"),
                                          filePixels(theme + "/16x16/places/user-trash-full.png")));
}

TEST(TrashThemeWriteTest, IndexReadsBackAndTheLookupFindsOurFilesOverTheBase)
{
    TemporaryFolder icons;
    // A base theme of our own with a Trash of its own and one other icon.
    putFile(icons.path(), "Base/index.theme",
            "[Icon Theme]\nName=Base\nDirectories=48x48/places\n[48x48/places]\nSize=48\nType=Fixed\n");
    // putFile writes just "x" here, not a real PNG. That is enough, since this test only asks the
    // lookup for paths and never decodes the base theme's files.
    putFile(icons.path(), "Base/48x48/places/user-trash.png");
    putFile(icons.path(), "Base/48x48/places/folder.png");
    std::string error;
    ASSERT_TRUE(QVTrashTheme::writeTheme(icons.path(), description("qv-trash", "Base"), *seededSet(2), error)) << error;

    const auto index = QVIconThemeIndex::readFile(icons / "qv-trash/index.theme");
    ASSERT_TRUE(index);
    EXPECT_EQ(*index->value("Icon Theme", "Name"), "Trash Editor (Base)");
    EXPECT_EQ(*index->value("Icon Theme", "Inherits"), "Base");
    EXPECT_NE(index->value("Icon Theme", "Comment"), nullptr);
    const auto directories = QVIconThemeDirectories(*index);
    // A directory with an unusable group would be skipped by the reader, so an equal count shows
    // that each group written can be read back. The loop then relies on the order being that of
    // kSizes.
    ASSERT_EQ(directories.size(), QVTrashTheme::kSizes.size());
    for (std::size_t i = 0; i < directories.size(); ++i) {
        const int size = QVTrashTheme::kSizes[i];
        EXPECT_EQ(directories[i].name, std::to_string(size) + "x" + std::to_string(size) + "/places");
        EXPECT_EQ(directories[i].size, size);
        EXPECT_EQ(directories[i].type, QVIconThemeDirectory::Type::fixed);
        EXPECT_EQ(*index->value(directories[i].name, "Context"), "Places");
    }

    // The temporary folder is the only base, so themes installed on the machine can't affect the
    // result.
    const std::vector<std::string> bases{icons.path()};
    // At 48 both themes have a user-trash in a directory that matches exactly, and ours must win
    // because it is searched before its parent. At 16 and 256 only ours has the exact size.
    for (const int size : {16, 48, 256}) {
        const auto found = QVIconThemeLookup::findIcon(bases, "qv-trash", "user-trash", size);
        ASSERT_TRUE(found) << size;
        EXPECT_EQ(found->path, icons / ("qv-trash/" + std::to_string(size) + "x" + std::to_string(size) +
                                        "/places/user-trash.png"));
    }
    // Our theme has no "folder" icon, so this is found only if the written Inherits line leads on
    // to Base.
    const auto inherited = QVIconThemeLookup::findIcon(bases, "qv-trash", "folder", 48);
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited->path, icons / "Base/48x48/places/folder.png");
}

// Each row: the names, what the folder holds before, and a word the error must hold.
TEST(TrashThemeWriteTest, RefusesNamesAndFoldersItMustNotWrite)
{
    // `errorWord` is only a part of the message, enough to tell that the refusal came for the
    // reason the row is about and not for some other one.
    struct Row {
        const char* why;
        ThemeDescription names;
        std::string errorWord;
    };
    // Names end up as text in index.theme, where a newline would start a new key or group:
    // "Trash\nInherits=evil" would add a second Inherits line, and a comma would add a second
    // parent. The last row is about length: 240 letters fit in a 255-byte file name, but the
    // temporary folder's leading dot, ".qvtheme-" and 12 random characters bring it to 262.
    const Row rows[] = {
        {"folder with /", description("a/b"), "'/'"},
        {"hidden folder", description(".qv-trash"), "'.'"},
        {"dot-dot", description(".."), "'.'"},
        {"empty folder name", description(""), "empty"},
        {"control character in the folder", description("qv\ttrash"), "control"},
        {"newline in the name", {"qv-trash", "Trash\nInherits=evil", "Adwaita"}, "control"},
        {"group in the name", {"qv-trash", "Trash [x]", "Adwaita"}, "'['"},
        {"escape in the name", {"qv-trash", "Trash\\n", "Adwaita"}, "'\\'"},
        {"not UTF-8", {"qv-trash", "Trash \xff", "Adwaita"}, "UTF-8"},
        {"second inherited theme", description("qv-trash", "Adwaita,evil"), "','"},
        {"newline in inherits", description("qv-trash", "Adwaita\n[16x16/places]"), "control"},
        {"inherits a path", description("qv-trash", "../Adwaita"), "'/'"},
        {"inherits itself", description("qv-trash", "qv-trash"), "itself"},
        {"blank around inherits", description("qv-trash", " Adwaita"), "space"},
        {"folder name too long", description(std::string(240, 'a')), "longer"},
    };
    TemporaryFolder icons;
    const auto set = seededSet(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::string error;
        EXPECT_FALSE(QVTrashTheme::writeTheme(icons.path(), row.names, *set, error));
        EXPECT_NE(error.find(row.errorWord), std::string::npos) << error;
        // Checked after each row, so a refusal that leaves a temporary folder behind is reported
        // under the row that caused it.
        EXPECT_TRUE(namesIn(icons.path()).empty());
    }
    // Names that look odd but are themes' real names.
    for (const char* inherits : {"Papirus-Dark", "Mint-Y Aqua", "Adwaita", "hicolor", "Ünïcode"}) {
        std::string error;
        // The folder is named after the parent plus "-qv" because a theme may not inherit itself.
        // It also gives each turn a folder of its own, as an existing one would be refused.
        EXPECT_TRUE(QVTrashTheme::writeTheme(icons.path(), description(inherits + std::string("-qv"), inherits), *set,
                                             error))
            << inherits << ": " << error;
    }
}

TEST(TrashThemeWriteTest, RefusesAnExistingThemeALinkAndAMissingFolder)
{
    TemporaryFolder root;
    const std::string icons = root / "icons", elsewhere = root / "elsewhere";
    std::filesystem::create_directories(icons);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, root / "link");
    const auto set = seededSet(4);
    std::string error;
    // This write has to succeed: it puts in place the finished theme that the first row below then
    // runs into.
    ASSERT_TRUE(QVTrashTheme::writeTheme(icons, description(), *set, error)) << error;
    putFile(icons, "file-theme");
    std::filesystem::create_directory_symlink(elsewhere, icons + "/link-theme");
    // Taken once everything is set up, and over the whole root, so it includes `elsewhere`. A
    // write that went through one of the links would show there.
    const auto before = treeSnapshot(root.path());

    // A path ending in a slash or "/." resolves to the link's target, so a check of the last
    // component as given would see an ordinary folder. The three spellings of `link` make sure
    // that each one is still recognized as a link.
    const std::pair<std::string, ThemeDescription> rows[] = {
        {icons, description()},  // a whole theme already there: never replaced
        {icons, description("file-theme")},
        {icons, description("link-theme")},
        {root / "link", description("new")},
        {root / "link/", description("new")},
        {root / "icons/../link/.", description("new")},
        {root / "missing", description("new")},
        {icons + "/file-theme", description("new")},
    };
    for (const auto& [folder, names] : rows) {
        SCOPED_TRACE(folder + " " + names.folderName);
        EXPECT_FALSE(QVTrashTheme::writeTheme(folder, names, *set, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(treeSnapshot(root.path()), before);
    // The loop above only asks for some message; these two ask for the right one, a link and an
    // existing theme being told apart.
    EXPECT_TRUE(QVTrashTheme::writeTheme(root / "link", description(), *set, error) == false &&
                error.find("symbolic link") != std::string::npos)
        << error;
    EXPECT_TRUE(QVTrashTheme::writeTheme(icons, description(), *set, error) == false &&
                error.find("already") != std::string::npos)
        << error;
}

// A read-only mount and a full one, which stop root as well as anybody: in a private
// mount namespace of a child, so nothing of it is seen outside the test.
TEST(TrashThemeWriteTest, ReadOnlyAndFullFoldersFailWithTheirReasonAndLeaveNothing)
{
    TemporaryFolder root;
    const std::string readOnly = root / "read-only", full = root / "full";
    std::filesystem::create_directories(readOnly);
    std::filesystem::create_directories(full);
    const auto set = seededSet(5);
    // The body reports through its return value instead of gtest macros, since a failure recorded
    // in a child process would not reach the parent's results. Each step has its own number, which
    // the final check explains.
    const std::optional<int> status = trashtest::inPrivateMountNamespace([&] {
        // The folder is bound onto itself, so the path stays the same and only becomes read-only.
        if (!trashtest::bindReadOnly(readOnly, readOnly)) return 10;
        // Room for a few small files, not for a theme.
        if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=48k") != 0) return 11;
        std::string error;
        if (QVTrashTheme::writeTheme(readOnly, description(), *set, error)) return 12;
        if (error.find("read-only") == std::string::npos) return 13;
        if (QVTrashTheme::writeTheme(full, description(), *set, error)) return 14;
        if (error.find("full") == std::string::npos) return 15;
        // This has to be looked at in here: the tmpfs exists only in the child's namespace, and
        // from outside `full` is just the empty folder under the mount point. It comes last, after
        // both writes have failed.
        if (!namesIn(full).empty() || !namesIn(readOnly).empty()) return 16;
        return 0;
    });
    // No value means that the namespace could not be set up, which skips the test. A number other
    // than 0 means that it ran and a step failed.
    if (!status) GTEST_SKIP() << "no private mount namespace here (needs root): read-only and full disks untested";
    EXPECT_EQ(*status, 0) << "10/11 mount, 12/13 read-only, 14/15 full, 16 leftovers";
}

TEST(TrashThemeWriteTest, RemoveLeftoversTakesOnlyTemporaryFoldersOfThePrefix)
{
    TemporaryFolder icons;
    // A leftover is a hidden folder whose name starts with the prefix and ends in ".qvtheme-" and
    // 12 lowercase letters or digits. Each name here but the first breaks just one part of that.
    const std::string kept[] = {
        "qv-trash",                          // a finished theme
        ".qv-trash.qvtheme-short",           // the marker without a whole random word
        ".other.qvtheme-abcdefghijkl",       // another prefix
        "qv-trash.qvtheme-abcdefghijkl",     // not hidden
        ".qv-trash.qvtheme-ABCDEFGHIJKL",    // not our alphabet
    };
    // The second name shows that the prefix need not be the whole theme name: "qv-trash" also
    // takes in the leftovers of "qv-trash-dark".
    const std::string removed[] = {".qv-trash.qvtheme-abcdefghijkl", ".qv-trash-dark.qvtheme-0123456789ab"};
    for (const std::string& name : kept) putFile(icons.path(), name + "/index.theme");
    // The files lie two folders deep, so the removal has to be recursive; taking away an empty
    // folder would not do.
    for (const std::string& name : removed) putFile(icons.path(), name + "/16x16/places/user-trash.png");
    putFile(icons.path(), ".qv-trash.qvtheme-aaaaaaaaaaaa");  // a file, not our folder
    TemporaryFolder outside;
    putFile(outside.path(), "precious");
    // The link's name has the full shape of a leftover, so only its type can save it. It must
    // neither be removed nor followed, or "precious" in the other folder would be lost.
    std::filesystem::create_directory_symlink(outside.path(), icons / ".qv-trash.qvtheme-bbbbbbbbbbbb");

    QVTrashTheme::removeLeftovers(icons.path(), "qv-trash");
    // The file and the link are added to the names expected to stay, for they match by name but
    // are not folders.
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert(".qv-trash.qvtheme-aaaaaaaaaaaa");
    expected.insert(".qv-trash.qvtheme-bbbbbbbbbbbb");
    EXPECT_EQ(namesIn(icons.path()), expected);
    EXPECT_EQ(namesIn(outside.path()), std::set<std::string>{"precious"});
}
