/*
 * Checks removal of files, links and folder trees, above all that it never reaches past a link.
 * Links inside the removed items lead to a separate folder whose names and contents are compared
 * afterwards. The remaining tests cover paths that must be refused, a tree deeper than the limit,
 * and an entry that cannot be removed. In those cases the result is false, and what is left on
 * disk is checked as well.
 */
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSItemRemoval.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

NSFileManager& manager = NSFileManager::defaultManager();

// A folder elsewhere that links inside the removed tree point to.
struct Outside {
    TemporaryFolder folder;
    Outside()
    {
        writeText(folder / "keep", "outside");
        ::mkdir((folder / "sub").c_str(), 0755);
        writeText(folder / "sub/keep", "outside");
    }
    // Looks at names as well as contents, because a removal that followed a link could delete
    // entries one level down while the top folder still looked right.
    void expectUntouched() const
    {
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"keep", "sub"}));
        EXPECT_EQ(readText(folder / "sub/keep"), "outside");
        EXPECT_EQ(readText(folder / "keep"), "outside");
    }
};

TEST(NSItemRemovalTest, FolderTreeGoesButWhatItsLinksPointToStays)
{
    Outside outside;
    TemporaryFolder folder;
    std::string tree = folder / "C";
    ::mkdir(tree.c_str(), 0755);
    ::mkdir((tree + "/com.apple.dock.iconcache").c_str(), 0755);
    ::mkdir((tree + "/com.apple.dock.iconcache/deeper").c_str(), 0700);
    writeText(tree + "/com.apple.dock.iconcache/deeper/.hidden", "x");
    writeText(tree + "/file", "x");
    ::symlink(outside.folder.path().c_str(), (tree + "/linkToFolder").c_str());
    ::symlink((outside.folder / "keep").c_str(), (tree + "/com.apple.dock.iconcache/linkToFile").c_str());
    ::symlink("nowhere", (tree + "/dangling").c_str());

    // By now the tree holds a nested folder, a hidden file, and links to a folder, to a file and
    // to nothing. A removal that followed "linkToFolder" would empty the outside folder.
    EXPECT_TRUE(manager.removeItemAtPath(tree));

    EXPECT_FALSE(manager.fileExistsAtPath(tree));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{});
    outside.expectUntouched();
}

TEST(NSItemRemovalTest, ALinkIsRemovedAsALink)
{
    Outside outside;
    TemporaryFolder folder;
    ::symlink(outside.folder.path().c_str(), (folder / "toFolder").c_str());
    ::symlink((outside.folder / "keep").c_str(), (folder / "toFile").c_str());
    // Nothing is removed through a link standing as the folder of the path.
    EXPECT_FALSE(manager.removeItemAtPath(folder / "toFolder/keep"));
    // The trailing slash does not turn the path into the folder behind the link: the link itself
    // goes and its target stays.
    EXPECT_TRUE(manager.removeItemAtPath(folder / "toFolder/"));
    EXPECT_TRUE(manager.removeItemAtPath(folder / "toFile"));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{});
    outside.expectUntouched();
}

TEST(NSItemRemovalTest, RemovesAPlainFile)
{
    TemporaryFolder folder;
    writeText(folder / "trashfullreflection.png", "x");
    EXPECT_TRUE(manager.removeItemAtPath(folder / "trashfullreflection.png"));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{});
}

TEST(NSItemRemovalTest, NothingThereOrADotNameIsRefusedAndTouchesNothing)
{
    TemporaryFolder folder;
    ::mkdir((folder / "a").c_str(), 0755);
    ::mkdir((folder / "a/b").c_str(), 0755);
    writeText(folder / "a/b/keep", "x");
    // "a/b/.." would mean "a" and "a/b/." would mean "b", so obeying either would delete a folder
    // that the last name does not spell out. "a/b/keep/x" passes through a plain file, and the
    // last path is empty.
    for (const std::string& path : {folder / "missing", folder / "a/b/..", folder / "a/b/.", folder / "a/b/keep/x",
                                   std::string()})
        EXPECT_FALSE(manager.removeItemAtPath(path)) << path;
    EXPECT_EQ(readText(folder / "a/b/keep"), "x");
}

TEST(NSItemRemovalTest, TreeDeeperThanTheLimitIsNotEnteredBeyondIt)
{
    TemporaryFolder folder;
    std::string path = folder / "top";
    // Runs from 0 to the limit plus 1 inclusive, making two more folders than the limit. With a
    // limit of 3 the levels would be 0 to 4: "top" and four nested "d" folders.
    for (int level = 0; level <= kNSRemovalMaxDepth + 1; ++level) {
        ::mkdir(path.c_str(), 0755);
        path += "/d";
    }
    EXPECT_FALSE(manager.removeItemAtPath(folder / "top"));
    EXPECT_TRUE(manager.fileExistsAtPath(folder / "top"));
}

TEST(NSItemRemovalTest, UnremovableEntryGivesFalseAndTheRestStillGoes)
{
    // The superuser could delete "stuck" in spite of the folder's mode, and the tree would go
    // completely.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser removes from read-only folders";
    TemporaryFolder folder;
    ::mkdir((folder / "tree").c_str(), 0755);
    ::mkdir((folder / "tree/locked").c_str(), 0755);
    writeText(folder / "tree/locked/stuck", "x");
    writeText(folder / "tree/loose", "x");
    ::chmod((folder / "tree/locked").c_str(), 0555);
    // Mode 0555 on "locked" protects the file inside it, and a folder that is not empty cannot be
    // removed either. The failure must not stop the work on its neighbour "loose", which is why
    // "locked" alone remains.
    EXPECT_FALSE(manager.removeItemAtPath(folder / "tree"));
    EXPECT_EQ(namesIn(folder / "tree"), std::set<std::string>{"locked"});
}

}  // namespace
