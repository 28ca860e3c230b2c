/*
 * Checks that a set of Trash pictures written to a user's folder comes back byte for byte, and
 * that a missing, damaged or mismatched pair of cache items reads as no cache. The fixtures work
 * in temporary folders: a test writes through a folder handle, alters the pixel or index item on
 * disk by path, then reads again. The remaining tests cover links planted at the item names,
 * leftovers after writing, and the naming, creation and permission checks of the user folder.
 */
#include "DockTestSupport.h"
#include "dock/DockIconCache.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pictures of several sizes, with two empty slots, and a gradient so that a
// misplaced offset shows.
DockTrashPictures samplePictures()
{
    DockTrashPictures pictures;
    const std::size_t sides[kDockTrashSlotCount] = {256, 256, 128, 0, 3, 256, 0, 7};
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        const std::size_t side = sides[slot];
        if (side == 0) continue;
        std::vector<std::uint8_t> pixels(side * side * 4);
        // Adding the slot number makes pictures of equal size differ, so mixing up slots 0, 1 and
        // 5, all 256 a side, is caught: byte 1 is 7 in slot 0 but 8 in slot 1.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + slot);
        for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque, so valid premultiplied
        pictures.images[slot].reset(CGImageCreateWithPremultipliedARGB(side, side, std::move(pixels)));
    }
    return pictures;
}

void expectSamePictures(const DockTrashPictures& a, const DockTrashPictures& b)
{
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        SCOPED_TRACE(kDockTrashFileNames[slot]);
        CGImageRef x = a.images[slot].get(), y = b.images[slot].get();
        ASSERT_EQ(x == nullptr, y == nullptr);
        if (!x) continue;
        // The sizes have to be settled first: the memcmp below takes its length from the first
        // picture alone and would read past the end of a smaller second one.
        ASSERT_EQ(CGImageGetWidth(x), CGImageGetWidth(y));
        ASSERT_EQ(CGImageGetHeight(x), CGImageGetHeight(y));
        EXPECT_EQ(0, std::memcmp(CGImageGetPremultipliedARGBData(x), CGImageGetPremultipliedARGBData(y),
                                 CGImageGetWidth(x) * CGImageGetHeight(x) * 4));
    }
}

class DockIconCacheTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    FolderHandle user() const { return *FolderHandle::openPath(folder.path()); }
    std::string pixelItem() const { return folder / kDockIconCachePixelItem; }
    std::string indexItem() const { return folder / kDockIconCacheIndexItem; }
};

TEST_F(DockIconCacheTest, WritesBothItemsAndReadsBackEveryPicture)
{
    const DockTrashPictures pictures = samplePictures();
    ASSERT_TRUE(writeDockIconCache(user(), pictures));
    EXPECT_TRUE(pathExists(pixelItem()));
    EXPECT_TRUE(pathExists(indexItem()));
    const std::optional<DockTrashPictures> read = readDockIconCache(user());
    ASSERT_TRUE(read);
    expectSamePictures(pictures, *read);
}

TEST_F(DockIconCacheTest, NoCacheWithoutEitherItem)
{
    EXPECT_FALSE(readDockIconCache(user()));
    ASSERT_TRUE(writeDockIconCache(user(), samplePictures()));
    for (const std::string& item : {pixelItem(), indexItem()}) {
        SCOPED_TRACE(item);
        const std::string kept = readFile(item);
        ::unlink(item.c_str());
        EXPECT_FALSE(readDockIconCache(user()));
        // The same bytes in a new file must bring the cache back. That shows the missing item
        // alone caused the refusal, and it gives the second round a whole pair to start from.
        writeFile(item, kept);
        EXPECT_TRUE(readDockIconCache(user()));
    }
}

// Each way in which the two items can disagree or be damaged makes the cache count as absent.
TEST_F(DockIconCacheTest, RefusesItemsThatDoNotBelongTogether)
{
    const auto change = [this](const std::string& path, auto edit) {
        std::string bytes = readFile(path);
        edit(bytes);
        writeFile(path, bytes);
    };
    // Each entry runs later, against a newly written pair. The edits look for text that the sample
    // pictures put in the index, such as the 128 of slot 2; if it is absent, find gives npos and
    // replace throws, so the test fails instead of going on with an undamaged index. The offset
    // case puts 99999999 in front of the digits already there.
    const std::vector<std::pair<std::string, std::function<void()>>> damages = {
        {"one pixel byte changed", [&] { change(pixelItem(), [](std::string& b) { b[1000] ^= 1; }); }},
        {"pixels cut short", [&] { change(pixelItem(), [](std::string& b) { b.resize(b.size() - 4); }); }},
        {"pixels of another set", [&] {
             // Both items are whole by themselves here; only the pairing is wrong, because this
             // pixel item was written for a set without slot 0.
             DockTrashPictures other = samplePictures();
             other.images[0].reset();
             TemporaryFolder elsewhere;
             writeDockIconCache(*FolderHandle::openPath(elsewhere.path()), other);
             writeFile(pixelItem(), readFile(elsewhere / kDockIconCachePixelItem));
         }},
        {"index cut short", [&] { change(indexItem(), [](std::string& b) { b.resize(b.size() / 2); }); }},
        {"index of another version", [&] { change(indexItem(), [](std::string& b) { b.replace(b.find(" 1\n"), 3, " 2\n"); }); }},
        {"index slot renamed", [&] { change(indexItem(), [](std::string& b) { b.replace(b.find("trashfull.png"), 5, "basket"); }); }},
        {"index offset past the end", [&] { change(indexItem(), [](std::string& b) { b.replace(b.find("trashfull.png 128 128 "), 22, "trashfull.png 128 128 99999999"); }); }},
        {"index side beyond the limit", [&] { change(indexItem(), [](std::string& b) { b.replace(b.find("trashfull.png 128 128"), 21, "trashfull.png 9999 9999"); }); }},
        {"index item is a folder", [&] { ::unlink(indexItem().c_str()); ::mkdir(indexItem().c_str(), 0700); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        // Clears whatever the last damage left, even a folder in the index item's place. On the
        // first round there is nothing to remove, which removeTree tolerates.
        removeTree(folder / kDockIconCacheSubfolder);
        removeTree(indexItem());
        ASSERT_TRUE(writeDockIconCache(user(), samplePictures()));
        damage();
        EXPECT_FALSE(readDockIconCache(user()));
    }
}

TEST_F(DockIconCacheTest, ReplacesLinksAtItemNamesWithoutFollowingThem)
{
    TemporaryFolder elsewhere;
    writeFile(elsewhere / "victim", "untouched");
    ::mkdir((folder / kDockIconCacheSubfolder).c_str(), 0700);
    ASSERT_EQ(0, ::symlink((elsewhere / "victim").c_str(), pixelItem().c_str()));
    ASSERT_EQ(0, ::symlink((elsewhere / "victim").c_str(), indexItem().c_str()));
    EXPECT_FALSE(readDockIconCache(user()));

    ASSERT_TRUE(writeDockIconCache(user(), samplePictures()));
    EXPECT_EQ("untouched", readFile(elsewhere / "victim"));
    struct stat info {};
    // lstat looks at the entry itself; with stat, a link left in place would pass as a regular
    // file, because its target is one.
    ASSERT_EQ(0, ::lstat(indexItem().c_str(), &info));
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_TRUE(readDockIconCache(user()));
}

// The link stands one level higher here, at the folder of the pixel item. The write must fail as a
// whole, with nothing made behind the link and no index item left without its pixels.
TEST_F(DockIconCacheTest, RefusesASubfolderThatIsALink)
{
    TemporaryFolder elsewhere;
    ASSERT_EQ(0, ::symlink(elsewhere.path().c_str(), (folder / kDockIconCacheSubfolder).c_str()));
    EXPECT_FALSE(writeDockIconCache(user(), samplePictures()));
    EXPECT_FALSE(pathExists(elsewhere / kDockIconCacheItemName));
    EXPECT_FALSE(pathExists(indexItem()));
}

TEST_F(DockIconCacheTest, LeavesNoTemporaryFiles)
{
    ASSERT_TRUE(writeDockIconCache(user(), samplePictures()));
    // The second write has to replace existing items rather than create them, and the exact
    // comparison below catches leftovers of either. The walk lists folders too, hence the
    // subfolder in the expected set.
    ASSERT_TRUE(writeDockIconCache(user(), samplePictures()));
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        entries.insert(std::filesystem::relative(entry.path(), folder.path()).string());
    EXPECT_EQ((std::set<std::string>{kDockIconCacheSubfolder, kDockIconCachePixelItem, kDockIconCacheIndexItem}),
              entries);
}

TEST(DockUserFolderNameTest, OneFixedPairOfNamesPerUser)
{
    std::set<std::string> names;
    // The ids run from root to 4294967294, the last one before (uid_t)-1, which system calls
    // reserve. Each name has to be a single path component, stable between calls and different
    // from the other five.
    for (const uid_t uid : {0u, 1u, 501u, 1000u, 65534u, 4294967294u}) {
        const DockUserFolderName name = dockUserFolderName(uid);
        EXPECT_EQ(2u, name.bucket.size());
        EXPECT_EQ(name.bucket, name.name.substr(0, 2));
        EXPECT_EQ(std::string::npos, name.name.find('/'));
        EXPECT_EQ(name.name, dockUserFolderName(uid).name);
        names.insert(name.name);
    }
    EXPECT_EQ(6u, names.size());
}

class DockUserFolderTest : public ::testing::Test {
protected:
    TemporaryFolder varFolders;
    const uid_t uid = ::geteuid();
    // Computed from uid, so it must stay declared after it: members are initialised in order of
    // declaration.
    const DockUserFolderName names = dockUserFolderName(uid);
    std::string bucketPath() const { return varFolders / names.bucket; }
    std::string userPath() const { return bucketPath() + "/" + names.name; }
    std::optional<FolderHandle> open() const
    {
        return openDockUserFolder(*FolderHandle::openPath(varFolders.path()), uid);
    }
};

TEST_F(DockUserFolderTest, MakesThePrivateUserFolderTwoLevelsDown)
{
    ASSERT_TRUE(open());
    struct stat info {};
    ASSERT_EQ(0, ::lstat(userPath().c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // No bit for group or others may be set: 0700 & 077 is 0, while 0755 & 077 would leave 055.
    EXPECT_EQ(0u, info.st_mode & 077);
    EXPECT_TRUE(open()) << "an existing folder is opened again";
}

TEST_F(DockUserFolderTest, RefusesALinkOrAFolderOthersMayWrite)
{
    TemporaryFolder elsewhere;
    ::mkdir(bucketPath().c_str(), 0755);
    ASSERT_EQ(0, ::symlink(elsewhere.path().c_str(), userPath().c_str()));
    EXPECT_FALSE(open());
    ::unlink(userPath().c_str());
    ::mkdir(userPath().c_str(), 0700);
    ::chmod(userPath().c_str(), 0777);
    // The mode is all that differs between this refusal and the success below. It is set by chmod
    // because the umask would trim a mode given to mkdir.
    EXPECT_FALSE(open());
    ::chmod(userPath().c_str(), 0700);
    EXPECT_TRUE(open());
}

TEST_F(DockUserFolderTest, RefusesABucketThatIsALink)
{
    TemporaryFolder elsewhere;
    ASSERT_EQ(0, ::symlink(elsewhere.path().c_str(), bucketPath().c_str()));
    EXPECT_FALSE(open());
    EXPECT_FALSE(pathExists(elsewhere / names.name));
}

}  // namespace
