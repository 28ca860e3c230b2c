// Every operation in a caller's folder (reading a file of it, listing it, writing a
// file into it either way, removing a file of it) under many spellings of the folder's
// path: a link standing as the folder is refused however it is spelled, and a spelling
// of a real folder reaches that folder.

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <unistd.h>

namespace {

struct Spelling {
    const char* path;    // below the shared folder, which holds "link" (to "elsewhere") and "real"
    const char* reaches;  // the folder the operations land in, below the fixture; null: refused
};

std::ostream& operator<<(std::ostream& out, const Spelling& s) { return out << '"' << s.path << '"'; }

// elsewhere/ and shared/real/ each with a subfolder "sub", and a file "f" in each of
// the four folders and in shared/ holding the folder's own path.
class FolderSpellingTest : public testing::TestWithParam<Spelling> {
protected:
    void SetUp() override
    {
        for (const char* made : {"elsewhere", "elsewhere/sub", "shared", "shared/real", "shared/real/sub"}) {
            ASSERT_EQ(::mkdir((root_ / made).c_str(), 0755), 0) << made;
            writeText(root_ / made + "/f", made);
        }
        ASSERT_EQ(::symlink((root_ / "elsewhere").c_str(), (root_ / "shared/link").c_str()), 0);
    }

    std::string spelled() const { return root_ / "shared" + "/" + GetParam().path; }

    TemporaryFolder root_;
};

TEST_P(FolderSpellingTest, ReachesTheFolderItNamesOrNothingThroughALink)
{
    const std::string folder = spelled();
    const std::string file = folder + (folder.back() == '/' ? "f" : "/f");
    const NSFileManager& manager = NSFileManager::defaultManager();
    const std::shared_ptr<NSData> read = NSData::dataWithContentsOfFileInFolder(folder, "f");
    const auto listing = manager.contentsOfDirectoryAtPath(folder);
    const bool writtenInPlace = NSData(bytesOf("in place")).writeToFile(file, false);
    const std::string afterInPlace = GetParam().reaches ? readText(root_ / GetParam().reaches + "/f") : "";
    const bool writtenAtomically = NSData(bytesOf("atomically")).writeToFile(file, true);
    const std::string afterAtomic = GetParam().reaches ? readText(root_ / GetParam().reaches + "/f") : "";
    const bool removed = manager.removeItemAtPath(file);

    if (!GetParam().reaches) {
        EXPECT_EQ(read, nullptr);
        EXPECT_FALSE(listing);
        EXPECT_FALSE(writtenInPlace);
        EXPECT_FALSE(writtenAtomically);
        EXPECT_FALSE(removed);
        EXPECT_EQ(readText(root_ / "elsewhere/f"), "elsewhere");
        EXPECT_EQ(namesIn(root_ / "elsewhere"), (std::set<std::string>{"f", "sub"}));
        EXPECT_EQ(readText(root_ / "shared/real/f"), "shared/real");
        return;
    }
    const std::string reached = GetParam().reaches;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->bytes().begin(), read->bytes().end()), reached);
    ASSERT_TRUE(listing);
    EXPECT_NE(std::find(listing->begin(), listing->end(), "f"), listing->end());
    EXPECT_TRUE(writtenInPlace);
    EXPECT_EQ(afterInPlace, "in place");
    EXPECT_TRUE(writtenAtomically);
    EXPECT_EQ(afterAtomic, "atomically");
    EXPECT_TRUE(removed);
    EXPECT_FALSE(isRegularFile(root_ / reached + "/f"));
    if (reached != "elsewhere/sub") {
        EXPECT_EQ(readText(root_ / "elsewhere/f"), "elsewhere");
    }
}

// ".." is read from the text: it takes back the name before it and never enters that
// folder, so "link/.." is the shared folder and "link/x/.." is the link itself. A link
// in a folder above the one named is followed, as on any system with a linked /var/run.
INSTANTIATE_TEST_SUITE_P(
    Spellings, FolderSpellingTest,
    testing::Values(Spelling{"link", nullptr}, Spelling{"link/", nullptr}, Spelling{"link//", nullptr},
                    Spelling{"link/.", nullptr}, Spelling{"link/./", nullptr}, Spelling{"link/.//.", nullptr},
                    Spelling{"./link", nullptr}, Spelling{"./link/", nullptr}, Spelling{".//link//.", nullptr},
                    Spelling{"real/../link", nullptr}, Spelling{"real/sub/../../link/", nullptr},
                    Spelling{"link/sub/..", nullptr}, Spelling{"link/nowhere/../.", nullptr},
                    Spelling{"real", "shared/real"}, Spelling{"real/", "shared/real"},
                    Spelling{"real//", "shared/real"}, Spelling{"real/.", "shared/real"},
                    Spelling{"./real/./", "shared/real"}, Spelling{"real/sub/..", "shared/real"},
                    Spelling{"link/../real", "shared/real"}, Spelling{"link/..", "shared"},
                    Spelling{"link/sub", "elsewhere/sub"}));

}  // namespace
