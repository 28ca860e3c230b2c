/*
 * Checks what the file manager says about existence, how it creates folders and their permission
 * bits, and what it lists. Every test builds its own temporary folder and calls the shared default
 * manager. Because the umask belongs to the whole process and alters the mode of new folders,
 * tests that compare such modes fix it for their own scope. Refused calls are judged by their
 * result and, for creation, also by the names left in the folder.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

NSFileManager& manager = NSFileManager::defaultManager();

TEST(NSFileManagerTest, AnythingAtThePathExistsEvenADanglingLink)
{
    TemporaryFolder folder;
    writeText(folder / "file", "x");
    ::symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str());
    EXPECT_TRUE(manager.fileExistsAtPath(folder / "file"));
    // The link's target does not exist, so a check that follows links would answer false here.
    EXPECT_TRUE(manager.fileExistsAtPath(folder / "dangling"));
    EXPECT_TRUE(manager.fileExistsAtPath(folder.path()));
    EXPECT_FALSE(manager.fileExistsAtPath(folder / "nowhere"));
    EXPECT_FALSE(manager.fileExistsAtPath(""));
}

class CreateDirectoryPermissionTest : public testing::TestWithParam<mode_t> {};

TEST_P(CreateDirectoryPermissionTest, SetsExactlyTheBitsOnTheFolderAndItsNewParents)
{
    mode_t permissions = GetParam();
    TemporaryFolder folder;
    // This mask would cut 0777 down to 0755, so the 0777 case fails if the bits are left to folder
    // creation alone. The other values lose nothing to it.
    ScopedUmask mask(022);
    // "Shared" does not exist yet; the true lets the call create it on the way, and it must
    // receive the same bits as the last folder.
    ASSERT_TRUE(manager.createDirectoryAtPath(folder / "Shared/.dock_trash_backup", true, {permissions}));
    EXPECT_EQ(permissionsOf(folder / "Shared/.dock_trash_backup"), permissions);
    EXPECT_EQ(permissionsOf(folder / "Shared"), permissions);
    EXPECT_EQ(permissionsOf(folder.path()), 0700u);  // an existing parent keeps its own
}

INSTANTIATE_TEST_SUITE_P(Bits, CreateDirectoryPermissionTest, testing::Values(0755, 0777, 0700, 0711));

TEST(NSFileManagerTest, CreateDirectoryWithoutPermissionsFollowsTheUmask)
{
    TemporaryFolder folder;
    // Without given bits a new folder gets 0777 less the mask: removing 027 leaves 0750.
    ScopedUmask mask(027);
    ASSERT_TRUE(manager.createDirectoryAtPath(folder / "a", false));
    EXPECT_EQ(permissionsOf(folder / "a"), 0750u);
}

TEST(NSFileManagerTest, CreateDirectoryReportsWhetherAFolderIsThereAfterwards)
{
    TemporaryFolder folder;
    writeText(folder / "file", "x");
    ::mkdir((folder / "existing").c_str(), 0700);
    // A folder that is already there counts as success, and the 0777 asked for must not be applied
    // to it.
    EXPECT_TRUE(manager.createDirectoryAtPath(folder / "existing", true, {0777}));
    EXPECT_EQ(permissionsOf(folder / "existing"), 0700u);  // not changed
    EXPECT_TRUE(manager.createDirectoryAtPath(folder / "trailing/", true));
    EXPECT_FALSE(manager.createDirectoryAtPath(folder / "file", true));
    EXPECT_FALSE(manager.createDirectoryAtPath(folder / "file/sub", true));
    // With false, a missing parent is an error; the listing below also shows that "missing" was
    // not created by the attempt.
    EXPECT_FALSE(manager.createDirectoryAtPath(folder / "missing/sub", false));
    EXPECT_FALSE(manager.createDirectoryAtPath("", true));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"existing", "file", "trailing"}));
}

TEST(NSFileManagerTest, ContentsListHiddenEntriesButNotTheDots)
{
    TemporaryFolder folder;
    writeText(folder / ".hidden", "");
    writeText(folder / "visible", "");
    ::mkdir((folder / "sub").c_str(), 0700);
    ::symlink("nowhere", (folder / "link").c_str());
    auto names = manager.contentsOfDirectoryAtPath(folder.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(std::set<std::string>(names->begin(), names->end()),
              (std::set<std::string>{".hidden", "visible", "sub", "link"}));
    // The set above would hide a name listed twice, so the count is checked on the original list.
    EXPECT_EQ(names->size(), 4u);
}

TEST(NSFileManagerTest, ContentsOfWhatIsNoFolderAreNone)
{
    TemporaryFolder outside, folder;
    writeText(outside / "secret", "");
    writeText(folder / "file", "");
    ::symlink(outside.path().c_str(), (folder / "link").c_str());
    // "link/" is the subtle one: with a trailing slash the system would normally resolve the link
    // and open the folder behind it, yet it has to be refused like "link".
    for (const std::string name : {"file", "link", "link/", "missing"})
        EXPECT_FALSE(manager.contentsOfDirectoryAtPath(folder / name)) << name;
    EXPECT_FALSE(manager.contentsOfDirectoryAtPath(""));
}

TEST(NSFileManagerTest, UnreadableFolderHasNoContents)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    TemporaryFolder folder;
    ::mkdir((folder / "closed").c_str(), 0);
    // Mode 0 takes away the right to read the folder. The answer has to be no list, which a caller
    // can tell apart from the empty list of an empty folder.
    EXPECT_FALSE(manager.contentsOfDirectoryAtPath(folder / "closed"));
}

}  // namespace
