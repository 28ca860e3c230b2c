// A link standing as the Trash folder is neither read as a set nor written through,
// however the folder's path is spelled; a real folder is read and written under every
// spelling of its path.

#include "TrashFixtures.h"
#include "trash/QVTrashIcon.h"

#include <filesystem>
#include <ostream>
#include <typeinfo>

using namespace trashtest;
using bitmaptest::expectBitmapsEqual;

namespace {

struct Spelling {
    const char* path;  // below the shared folder, which holds "link" (to another folder) and "real"
    bool refused;
};

std::ostream& operator<<(std::ostream& out, const Spelling& s) { return out << '"' << s.path << '"'; }

class TrashFolderSpellingTest : public ::testing::TestWithParam<Spelling> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reflectiveSet(10)->writeToDirectory(elsewhere_.path()));
        std::filesystem::create_directory(shared_ / "real");
        ASSERT_TRUE(reflectiveSet(20)->writeToDirectory(shared_ / "real"));
        std::filesystem::create_directory_symlink(elsewhere_.path(), shared_ / "link");
    }

    std::string spelled() const { return shared_ / GetParam().path; }

    FixtureFolder elsewhere_, shared_;
};

}  // namespace

TEST_P(TrashFolderSpellingTest, ReadsTheRealFolderAndNeverThroughALink)
{
    const FolderSnapshot outside = snapshot(elsewhere_.path());
    const std::shared_ptr<QVSimpleTrashIcon> set = QVTrashIcon::trashAppropriateForDirectory(spelled());
    if (GetParam().refused) {
        EXPECT_EQ(set, nullptr);
    } else {
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(typeid(*set), typeid(QVTrashIcon));
        expectBitmapsEqual(picturePixels(set->full2x().get()), picturePixels(reflectiveSet(20)->full2x().get()));
    }
    EXPECT_EQ(snapshot(elsewhere_.path()), outside);
}

TEST_P(TrashFolderSpellingTest, WritesTheRealFolderAndNeverThroughALink)
{
    const FolderSnapshot outside = snapshot(elsewhere_.path()), inside = snapshot(shared_ / "real");
    // The simple set also removes the reflections: no removal may go through the link either.
    const auto simple = QVSimpleTrashIcon::trashWithFull(seededPicture(30), seededPicture(31));
    const auto reflective = reflectiveSet(40);
    EXPECT_EQ(simple->writeToDirectory(spelled()), !GetParam().refused);
    if (!GetParam().refused) {
        EXPECT_EQ(snapshot(shared_ / "real"), bytesWritten(*simple));
    }
    EXPECT_EQ(reflective->writeToDirectory(spelled()), !GetParam().refused);
    EXPECT_EQ(snapshot(shared_ / "real"), GetParam().refused ? inside : bytesWritten(*reflective));
    EXPECT_EQ(snapshot(elsewhere_.path()), outside);
}

// ".." takes back the name before it, from the text alone: "link/../real" is "real".
INSTANTIATE_TEST_SUITE_P(Spellings, TrashFolderSpellingTest,
                         ::testing::Values(Spelling{"link", true}, Spelling{"link/", true}, Spelling{"link//", true},
                                           Spelling{"link/.", true}, Spelling{"./link/", true},
                                           Spelling{"real/../link", true}, Spelling{"link/x/..", true},
                                           Spelling{"real/", false}, Spelling{"real//.", false},
                                           Spelling{"./real/", false}, Spelling{"link/../real", false}));
