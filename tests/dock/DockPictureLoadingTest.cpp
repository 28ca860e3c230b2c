/*
 * Follows the loader's choice between the picture files in a resource folder and the cache it
 * keeps for a user. Each test fills a temporary resource folder with solid colours, loads, and
 * judges the result by the colours, the fromCache flag and the log line. Loading has a side effect
 * that the tests build on: a first load writes the cache, so the next one with the same folders no
 * longer looks at the resources.
 */
#include "DockTestSupport.h"
#include "dock/DockIconCache.h"
#include "dock/DockPictureLoading.h"
#include "dock/DockResources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DockPictureLoadingTest : public ::testing::Test {
protected:
    TemporaryFolder resources;
    TemporaryFolder varFolders;
    const uid_t uid = ::geteuid();
    DockPictureLoad load() const { return loadDockPictures(resources.path(), varFolders.path(), uid); }
    std::string userFolder() const
    {
        // Takes the names from the same function that the cache tests check, so the path follows
        // any change in the naming.
        const DockUserFolderName names = dockUserFolderName(uid);
        return varFolders / (names.bucket + "/" + names.name);
    }
};

void expectColours(const DockTrashPictures& pictures, const FixtureColours& colours)
{
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        SCOPED_TRACE(kDockTrashFileNames[slot]);
        CGImageRef image = pictures.images[slot].get();
        ASSERT_NE(nullptr, image);
        // Mirrors the sizes in writeFixturePictures: slots 0, 1, 4 and 5 are 256 a side, slots 2,
        // 3, 6 and 7 are 128. The two must change together.
        const std::size_t side = (slot % 4) < 2 ? 256 : 128;
        EXPECT_EQ(side, CGImageGetWidth(image));
        EXPECT_EQ(side, CGImageGetHeight(image));
        // Samples the middle of the last row, so a picture whose lower rows were never filled in
        // does not pass.
        EXPECT_EQ(colours.perSlot[slot], pixelOf(image, side / 2, side - 1));
    }
}

TEST_F(DockPictureLoadingTest, ReadsResourcesWithoutCacheAndWritesTheCache)
{
    writeFixturePictures(resources.path(), fixtureColours(0));
    const DockPictureLoad first = load();
    EXPECT_FALSE(first.fromCache);
    expectColours(first.pictures, fixtureColours(0));
    EXPECT_NE(std::string::npos, first.logLine.find("from resources " + resources.path()));
    EXPECT_NE(std::string::npos, first.logLine.find("trashemptyreflection.png"));
    EXPECT_NE(std::string::npos, first.logLine.find("missing or broken: none"));
    EXPECT_TRUE(pathExists(userFolder() + "/" + kDockIconCachePixelItem));
    EXPECT_TRUE(pathExists(userFolder() + "/" + kDockIconCacheIndexItem));
}

TEST_F(DockPictureLoadingTest, PrefersTheCacheOverChangedResources)
{
    writeFixturePictures(resources.path(), fixtureColours(0));
    // Run only to fill the cache with generation 0. The resources then change to generation 1, so
    // the colours tell which source a later load used.
    load();
    writeFixturePictures(resources.path(), fixtureColours(1));
    const DockPictureLoad second = load();
    EXPECT_TRUE(second.fromCache);
    expectColours(second.pictures, fixtureColours(0));
    EXPECT_NE(std::string::npos, second.logLine.find("from cache " + userFolder()));

    ::unlink((userFolder() + "/" + kDockIconCacheIndexItem).c_str());
    // Losing the index item alone is enough to send the loader back to the resources, although the
    // pixel item is still there.
    const DockPictureLoad third = load();
    EXPECT_FALSE(third.fromCache);
    expectColours(third.pictures, fixtureColours(1));
}

TEST_F(DockPictureLoadingTest, MissingOrBrokenPicturesLeaveEmptySlots)
{
    writeFixturePictures(resources.path(), fixtureColours(0));
    const std::string png = readFile(resources / "trashfull.png");
    writeFile(resources / "trashfull.png", png.substr(0, png.size() / 2));  // cut short
    writeFile(resources / "trashempty@2x.png", "not a picture at all");
    writeFile(resources / "trashempty.png", "");
    ::unlink((resources / "trashfullreflection@2x.png").c_str());
    ::unlink((resources / "trashemptyreflection.png").c_str());
    ::mkdir((resources / "trashemptyreflection.png").c_str(), 0755);  // a folder in a file's place

    const DockPictureLoad first = load();
    const std::set<DockTrashSlot> broken = {DockTrashSlot::full, DockTrashSlot::empty2x, DockTrashSlot::empty,
                                            DockTrashSlot::fullRef2x, DockTrashSlot::emptyRef};
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        SCOPED_TRACE(kDockTrashFileNames[slot]);
        EXPECT_EQ(broken.contains(static_cast<DockTrashSlot>(slot)), first.pictures.images[slot] == nullptr);
    }
    // The names come in slot order, not in the order in which the files were damaged above.
    EXPECT_NE(std::string::npos,
              first.logLine.find("missing or broken: trashempty@2x.png trashfull.png trashempty.png "
                                 "trashfullreflection@2x.png trashemptyreflection.png"))
        << first.logLine;
    // The cache keeps the empty slots as they were shown.
    const DockPictureLoad second = load();
    // An empty slot is a valid cached state: the broken files do not make the loader try the
    // resources again.
    EXPECT_TRUE(second.fromCache);
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot)
        EXPECT_EQ(first.pictures.images[slot] == nullptr, second.pictures.images[slot] == nullptr);
}

TEST_F(DockPictureLoadingTest, AMissingResourceFolderGivesEightEmptySlots)
{
    const DockPictureLoad reading = loadDockPictures(resources / "absent", varFolders.path(), uid);
    for (const DockImage& image : reading.pictures.images) EXPECT_EQ(nullptr, image);
}

TEST_F(DockPictureLoadingTest, WithoutTheVarFoldersKeepsNoCacheAndMakesNothing)
{
    writeFixturePictures(resources.path(), fixtureColours(0));
    const std::string absent = varFolders / "folders";
    // The second round would report fromCache if the first had kept a cache somewhere else. The
    // parent of the absent folder exists and is writable, so the last check shows that the loader
    // chose not to create it.
    for (int round = 0; round < 2; ++round) {
        const DockPictureLoad reading = loadDockPictures(resources.path(), absent, uid);
        EXPECT_FALSE(reading.fromCache);
        expectColours(reading.pictures, fixtureColours(0));
        EXPECT_NE(std::string::npos, reading.logLine.find("no cache folder")) << reading.logLine;
    }
    EXPECT_FALSE(pathExists(absent));
}

}  // namespace
