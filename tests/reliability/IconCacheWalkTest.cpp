// The icon-cache walk over a tree prepared by other users: a very large number of
// user folders, links at both levels and inside the cache items, unreadable folders,
// and folders swapped for links while the walk runs. Only the two named items of each
// second-level folder go; nothing outside the tree is touched.

#include "platform/foundation/TemporaryFolder.h"
#include "trash/DockRestart_p.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFirstLevel = 1000;
constexpr int kSecondLevel = 3;

void put(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void makeCacheItems(const fs::path& user)
{
    put(user / "C/com.apple.dock.iconcache/sub/picture", "pixels");
    put(user / "com.apple.dock.iconcache", "cache");
    put(user / "C/keep", "keep");
    put(user / "keep", "keep");
}

std::size_t countEntries(const fs::path& root)
{
    std::size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) ++count;
    return count;
}

class IconCacheWalkTest : public ::testing::Test {
protected:
    fs::path root() const { return fs::path(folder.path()) / "folders"; }
    fs::path outside() const { return fs::path(folder.path()) / "outside"; }
    TemporaryFolder folder;
};

TEST_F(IconCacheWalkTest, ManyUserFoldersLoseOnlyTheirTwoItems)
{
    for (int a = 0; a < kFirstLevel; ++a)
        for (int b = 0; b < kSecondLevel; ++b)
            makeCacheItems(root() / ("f" + std::to_string(a)) / ("u" + std::to_string(b)));
    // Links at both levels and inside a cache item, all reaching a tree elsewhere.
    makeCacheItems(outside() / "user");
    put(outside() / "user/C/com.apple.dock.iconcache/deeper/file", "x");
    fs::create_directory_symlink(outside(), root() / "link1");
    fs::create_directory_symlink(outside() / "user", root() / "f0/link2");
    fs::create_directory_symlink(outside() / "user/C", root() / "f1/u0/C/com.apple.dock.iconcache/inner");
    // Unreadable by the walk's user only when it is not root; listed anyway as root.
    fs::permissions(root() / "f2", fs::perms::none);
    const std::size_t outsideBefore = countEntries(outside());

    QVDockRestart::purgeIconCaches(root().string());

    fs::permissions(root() / "f2", fs::perms::owner_all);
    EXPECT_EQ(countEntries(outside()), outsideBefore);
    for (int a = 0; a < kFirstLevel; ++a)
        for (int b = 0; b < kSecondLevel; ++b) {
            const fs::path user = root() / ("f" + std::to_string(a)) / ("u" + std::to_string(b));
            const bool skipped = a == 2 && ::geteuid() != 0;
            ASSERT_EQ(fs::exists(user / "com.apple.dock.iconcache"), skipped) << user;
            ASSERT_EQ(fs::exists(user / "C/com.apple.dock.iconcache"), skipped) << user;
            ASSERT_TRUE(fs::exists(user / "keep") && fs::exists(user / "C/keep")) << user;
        }
    EXPECT_TRUE(fs::is_symlink(root() / "link1"));
    EXPECT_TRUE(fs::is_symlink(root() / "f0/link2"));
}

TEST_F(IconCacheWalkTest, DeepCacheItemIsRemovedAsFarAsTheDepthLimitAndNothingElse)
{
    fs::path deep = root() / "f/u/C/com.apple.dock.iconcache";
    for (int i = 0; i < 400; ++i) deep /= "d";
    fs::create_directories(deep);
    put(root() / "f/u/keep", "keep");
    QVDockRestart::purgeIconCaches(root().string());
    EXPECT_TRUE(fs::exists(root() / "f/u/keep"));
}

// Another process keeps swapping a user folder for a link to a tree elsewhere that
// holds cache items of its own, while the walk runs again and again.
TEST_F(IconCacheWalkTest, FoldersSwappedForLinksDuringTheWalkNeverLeadOutside)
{
    makeCacheItems(outside() / "user");
    for (int b = 0; b < 50; ++b) makeCacheItems(root() / "f" / ("u" + std::to_string(b)));
    const fs::path swapped = root() / "f/u0", spare = root() / "f/spare", parked = root() / "f/parked";
    const pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        for (;;) {
            std::error_code ignored;
            fs::create_directory_symlink(outside() / "user", spare, ignored);
            (void)::rename(swapped.c_str(), parked.c_str());
            (void)::rename(spare.c_str(), swapped.c_str());
            (void)::rename(swapped.c_str(), spare.c_str());
            (void)::rename(parked.c_str(), swapped.c_str());
            fs::remove(spare, ignored);
        }
    }
    for (int run = 0; run < 200; ++run) {
        QVDockRestart::purgeIconCaches(root().string());
        put(root() / "f/u1/com.apple.dock.iconcache", "again");
    }
    ::kill(attacker, SIGKILL);
    ::waitpid(attacker, nullptr, 0);
    EXPECT_TRUE(fs::exists(outside() / "user/C/com.apple.dock.iconcache/sub/picture"));
    EXPECT_TRUE(fs::exists(outside() / "user/com.apple.dock.iconcache"));
}

}  // namespace
