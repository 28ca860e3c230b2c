// A set moved between folders keeps the files it came from, byte for byte: the Dock's
// small pictures are its own, not reductions of its large ones.

#include "TrashFixtures.h"
#include "trash/QVTrashSetCopy.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace trashtest;
namespace fs = std::filesystem;

// A Dock folder whose 128 × 128 pictures are drawn apart from its 256 × 256 ones.
FolderSnapshot putOriginals(FixtureFolder& folder, bool reflective)
{
    int seed = 40;
    for (const std::string& name : kAllNames) {
        const bool reflection = name.find("reflection") != std::string::npos;
        if (reflection && !reflective) continue;
        const std::int64_t side = name.find("@2x") != std::string::npos ? 256 : 128;
        folder.putPicture(name, seed++, side, side);
    }
    return snapshot(folder.path());
}

std::shared_ptr<QVSimpleTrashIcon> setOf(const std::string& folder)
{
    return QVTrashIcon::trashAppropriateForDirectory(folder);
}

TEST(TrashCopyTest, CopiesEveryFileOfASimpleOrReflectiveSetAsItIs)
{
    for (const bool reflective : {false, true}) {
        FixtureFolder from, to;
        const FolderSnapshot originals = putOriginals(from, reflective);
        const auto set = setOf(from.path());
        ASSERT_TRUE(set);
        // The set itself derived its 128 × 128 pictures: a write of it would differ.
        ASSERT_NE(bytesWritten(*set), originals);
        QVTrashFailure cause;
        ASSERT_TRUE(QVTrashCopySet(from.path(), to.path(), *set, cause));
        EXPECT_EQ(snapshot(to.path()), originals) << (reflective ? "reflective" : "simple");
    }
}

TEST(TrashCopyTest, DrawsOnlyTheFilesTheSourceLacksOrHoldsAsNoPicture)
{
    FixtureFolder from, to, elsewhere;
    FolderSnapshot originals = putOriginals(from, false);
    const auto set = setOf(from.path());
    ASSERT_TRUE(set);
    const FolderSnapshot drawn = bytesWritten(*set);
    // What a backup of an earlier version, or a damaged one, holds.
    fs::remove(from / "trashempty.png");
    writeBytes(from / "trashfull.png", {'n', 'o', 't'});
    // A link is never followed, even to a picture.
    elsewhere.putPicture("picture.png", 90, 256, 256);
    fs::remove(from / "trashfull@2x.png");
    fs::create_symlink(elsewhere / "picture.png", from / "trashfull@2x.png");
    QVTrashFailure cause;
    ASSERT_TRUE(QVTrashCopySet(from.path(), to.path(), *set, cause));
    const FolderSnapshot copied = snapshot(to.path());
    EXPECT_EQ(copied.at("trashempty@2x.png"), originals.at("trashempty@2x.png"));
    for (const char* name : {"trashempty.png", "trashfull.png", "trashfull@2x.png"})
        EXPECT_EQ(copied.at(name), drawn.at(name)) << name;
}

TEST(TrashCopyTest, ASimpleSetRemovesTheReflectionsItWouldLeaveBehind)
{
    FixtureFolder from, to;
    putOriginals(from, false);
    putOriginals(to, true);
    const auto set = setOf(from.path());
    QVTrashFailure cause;
    ASSERT_TRUE(QVTrashCopySet(from.path(), to.path(), *set, cause));
    EXPECT_EQ(snapshot(to.path()), snapshot(from.path()));
}

TEST(TrashCopyTest, AFolderThatCannotBeWrittenIsNamedInTheCause)
{
    FixtureFolder from;
    putOriginals(from, false);
    const auto set = setOf(from.path());
    QVTrashFailure cause;
    EXPECT_FALSE(QVTrashCopySet(from.path(), from / "missing", *set, cause));
    EXPECT_EQ(cause.path, from / "missing/trashempty@2x.png");
    EXPECT_EQ(cause.error, ENOENT);
}

}  // namespace
