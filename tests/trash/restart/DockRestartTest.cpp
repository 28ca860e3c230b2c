/*
 * Checks the purge of the Dock's icon cache items below a folder tree and the two commands that
 * follow it. Most tests build a tree below a temporary folder, call the fixture's restart(), and
 * then compare what is left on disk with what should be. The commands are lambdas that only record
 * their turn, so no process is ended or started and their order can be compared. The last test
 * calls the restart directly in a forked child, because it gives up its user id for good.
 */
#include "trash/DockRestart_p.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Compared as a whole vector, so a half that is skipped, repeated or out of order fails the test.
const std::vector<std::string> kBothCommands = {"end Docks", "start Dock"};

bool exists(const std::string& path)
{
    std::error_code ignored;
    // The status of the link itself is asked for, so a dangling link still counts as existing.
    // Only a path known to be missing gives false; another error, such as a denied folder, does
    // not.
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

void makeFolders(const std::string& path) { fs::create_directories(path); }

// writeText with the missing folders made first.
void put(const std::string& path, const std::string& text)
{
    makeFolders(fs::path(path).parent_path());
    writeText(path, text);
}

// A cache item the way the Dock leaves one: a folder with files and a subfolder.
void makeCacheFolder(const std::string& path)
{
    // Making the subfolder also makes the item's own folder, which the two writes need. The nested
    // file means the item goes only by a recursive removal.
    makeFolders(path + "/sub");
    writeText(path + "/index", "index");
    writeText(path + "/sub/picture", "pixels");
}

class DockRestartTest : public ::testing::Test {
protected:
    // The fixture does not create this folder, so a test can leave it missing or put a plain file
    // or a link in its place.
    std::string root() const { return folder / "folders"; }
    std::string outside(const std::string& name) const { return folder / ("outside/" + name); }

    // Runs the restart on root(), recording the two halves; `atFirstCommand` sees the
    // tree when the first half starts. The start fails when `failure` is given.
    void restart(const std::function<void()>& atFirstCommand = {}, const std::string& failure = {})
    {
        auto record = [&](const char* half) {
            // The callback runs before the first push, so it fires once, at the first half. The
            // list is not cleared between calls: a second restart() in one test adds to it and no
            // longer fires the callback.
            if (commands.empty() && atFirstCommand) atFirstCommand();
            commands.push_back(half);
        };
        reported = QVDockRestart::restartNecessaryServices(
            root(), {[&] { record("end Docks"); },
                     [&] {
                         record("start Dock");
                         return failure;
                     }});
    }

    std::string reported;
    TemporaryFolder folder{"/tmp"};  // walked as nobody in one test
    std::vector<std::string> commands;
};

TEST_F(DockRestartTest, DeletesBothCacheItemsOfEveryUserFolderBeforeTheCommands)
{
    makeCacheFolder(root() + "/ab/user1/C/com.apple.dock.iconcache");
    put(root() + "/ab/user1/com.apple.dock.iconcache", "cache");
    put(root() + "/ab/user1/C/other", "kept");
    put(root() + "/ab/user1/keep", "kept");
    // A folder whose name starts with a dot must be walked too, and an empty item must go like a
    // full one.
    put(root() + "/.hidden/user2/com.apple.dock.iconcache", "");
    makeFolders(root() + "/cd/user3");  // holds neither item

    // Starts false, so a callback that never ran fails the test as well.
    bool purgedFirst = false;
    restart([&] {
        purgedFirst = !exists(root() + "/ab/user1/C/com.apple.dock.iconcache") &&
                      !exists(root() + "/ab/user1/com.apple.dock.iconcache") &&
                      !exists(root() + "/.hidden/user2/com.apple.dock.iconcache");
    });

    EXPECT_TRUE(purgedFirst);
    EXPECT_EQ(commands, kBothCommands);
    // The exact set of names shows that the C folder itself stays, and that nothing but the cache
    // item left it.
    EXPECT_EQ(namesIn(root() + "/ab/user1"), (std::set<std::string>{"C", "keep"}));
    EXPECT_EQ(namesIn(root() + "/ab/user1/C"), std::set<std::string>{"other"});
    EXPECT_TRUE(namesIn(root() + "/.hidden/user2").empty());
    EXPECT_TRUE(exists(root() + "/cd/user3"));
}

TEST_F(DockRestartTest, GoesExactlyTwoLevelsDown)
{
    // User folders are the second level, as in ab/user. This item lies in the root itself, the
    // next one in a first-level folder named C, and the last two in a third-level folder, so none
    // belongs to a user folder.
    put(root() + "/com.apple.dock.iconcache", "level 1");
    makeFolders(root() + "/C");
    put(root() + "/C/com.apple.dock.iconcache", "level 1");
    makeCacheFolder(root() + "/ab/user/deeper/C/com.apple.dock.iconcache");
    put(root() + "/ab/user/deeper/com.apple.dock.iconcache", "level 3");

    restart();

    EXPECT_TRUE(exists(root() + "/com.apple.dock.iconcache"));
    EXPECT_TRUE(exists(root() + "/C/com.apple.dock.iconcache"));
    EXPECT_TRUE(exists(root() + "/ab/user/deeper/C/com.apple.dock.iconcache/sub/picture"));
    EXPECT_TRUE(exists(root() + "/ab/user/deeper/com.apple.dock.iconcache"));
}

TEST_F(DockRestartTest, PlainFilesAtTheFirstAndSecondLevelAreSkipped)
{
    // The name sorts before "ab", so a walk in name order meets the file first, and one that gave
    // up there would leave the later items behind.
    put(root() + "/0plain", "a file where a folder is expected");
    makeFolders(root() + "/ab");
    put(root() + "/ab/0plain", "likewise");
    put(root() + "/ab/user/com.apple.dock.iconcache", "");
    put(root() + "/zz/user/com.apple.dock.iconcache", "");

    restart();

    EXPECT_EQ(readText(root() + "/0plain"), "a file where a folder is expected");
    EXPECT_EQ(readText(root() + "/ab/0plain"), "likewise");
    EXPECT_FALSE(exists(root() + "/ab/user/com.apple.dock.iconcache"));
    EXPECT_FALSE(exists(root() + "/zz/user/com.apple.dock.iconcache"));
    EXPECT_EQ(commands, kBothCommands);
}

// A link at any level points at a tree outside holding everything the walk would
// delete there; none of it may go.
TEST_F(DockRestartTest, NeverFollowsALinkAtAnyLevel)
{
    // Each tree fits the level its link stands at. For example, ab/user/C linked to level3 would
    // make ab/user/C/com.apple.dock.iconcache lead to the item directly inside level3, while link1
    // still needs a user folder below it.
    for (const char* name : {"level1/user", "level2", "level3"}) {
        makeCacheFolder(outside(name) + "/C/com.apple.dock.iconcache");
        put(outside(name) + "/com.apple.dock.iconcache", "outside");
    }
    makeCacheFolder(outside("item"));
    put(outside("file"), "outside");
    makeFolders(root() + "/ab/user");
    fs::create_directory_symlink(outside("level1"), root() + "/link1");
    fs::create_directory_symlink(outside("level2"), root() + "/ab/link2");
    fs::create_directory_symlink(outside("level3"), root() + "/ab/user/C");
    fs::create_directory_symlink(outside("item"), root() + "/ab/user/com.apple.dock.iconcache");
    makeCacheFolder(root() + "/cd/user/C/com.apple.dock.iconcache");
    // A link inside a real cache folder: the recursive removal must unlink it, not descend into
    // the tree it points at.
    fs::create_directory_symlink(outside("item"), root() + "/cd/user/C/com.apple.dock.iconcache/inner");
    fs::create_symlink(outside("file"), root() + "/cd/user/com.apple.dock.iconcache");

    restart();

    for (const char* name : {"level1/user", "level2", "level3"}) {
        EXPECT_TRUE(exists(outside(name) + "/C/com.apple.dock.iconcache/sub/picture")) << name;
        EXPECT_TRUE(exists(outside(name) + "/com.apple.dock.iconcache")) << name;
    }
    EXPECT_TRUE(exists(outside("item") + "/sub/picture"));
    EXPECT_EQ(readText(outside("file")), "outside");
    // The named items themselves go, links removed as links.
    EXPECT_FALSE(exists(root() + "/ab/user/com.apple.dock.iconcache"));
    EXPECT_FALSE(exists(root() + "/cd/user/C/com.apple.dock.iconcache"));
    EXPECT_FALSE(exists(root() + "/cd/user/com.apple.dock.iconcache"));
    // Links that merely stand where a folder is expected are not cache items, so they are left in
    // place.
    EXPECT_TRUE(isSymlink(root() + "/link1"));
    EXPECT_TRUE(isSymlink(root() + "/ab/user/C"));
    EXPECT_EQ(commands, kBothCommands);
}

TEST_F(DockRestartTest, ALinkInPlaceOfTheRootDeletesNothing)
{
    std::string real = folder / "real";
    put(real + "/ab/user/com.apple.dock.iconcache", "");
    fs::create_directory_symlink(real, root());

    restart();

    EXPECT_TRUE(exists(real + "/ab/user/com.apple.dock.iconcache"));
    // Finding nothing to purge does not hold back the commands.
    EXPECT_EQ(commands, kBothCommands);
}

TEST_F(DockRestartTest, BothHalvesRunInOrderWhenTheRootIsMissingAndAFailedStartIsReported)
{
    restart({}, "no open");
    // Checked before the second restart(), which would append two more entries.
    EXPECT_EQ(commands, kBothCommands);
    EXPECT_EQ(reported, "no open");
    restart();
    EXPECT_EQ(reported, "");
}

TEST_F(DockRestartTest, BothHalvesRunWhenTheRootIsAPlainFile)
{
    put(root(), "not a folder");
    restart();
    EXPECT_EQ(commands, kBothCommands);
    EXPECT_EQ(readText(root()), "not a folder");
}

// The walk runs as the superuser, who reads every folder; an unreadable folder can
// only be shown to a process without that power, so the walk runs in a child that
// gives it up.
TEST_F(DockRestartTest, AnUnreadableFolderIsSkippedAndTheWalkGoesOn)
{
    // In name order the readable aa and dd lie on either side of the locked folders, so dd shows
    // that the walk went on. One lock is at the first level (bb), the other on a user folder
    // (cc/locked).
    put(root() + "/aa/user/com.apple.dock.iconcache", "");
    put(root() + "/bb/user/com.apple.dock.iconcache", "behind a locked door");
    put(root() + "/cc/locked/com.apple.dock.iconcache", "behind a locked door");
    put(root() + "/dd/user/com.apple.dock.iconcache", "");
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // The child needs to own the tree to delete from it once it is nobody. A run without
        // superuser power already owns what it made.
        ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0);
    }
    ::chmod((root() + "/bb").c_str(), 0);
    ::chmod((root() + "/cc/locked").c_str(), 0);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change it.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(2);
        // The count lives in the child's memory, so it comes back through the exit status. Leaving
        // by _exit also skips the fixture's destructors, which belong to the parent.
        int runs = 0;
        (void)QVDockRestart::restartNecessaryServices(root(), {[&] { ++runs; }, [&] { return ++runs, std::string(); }});
        ::_exit(runs == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 means both halves ran, 1 that the count was not two, and 2 that the user could not be
    // changed.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ::chmod((root() + "/bb").c_str(), 0700);
    ::chmod((root() + "/cc/locked").c_str(), 0700);
    EXPECT_FALSE(exists(root() + "/aa/user/com.apple.dock.iconcache"));
    // Readable again only because the modes were restored above; without superuser power the read
    // would otherwise fail.
    EXPECT_EQ(readText(root() + "/bb/user/com.apple.dock.iconcache"), "behind a locked door");
    EXPECT_EQ(readText(root() + "/cc/locked/com.apple.dock.iconcache"), "behind a locked door");
    EXPECT_FALSE(exists(root() + "/dd/user/com.apple.dock.iconcache"));
}

}  // namespace
