/*
 * Checks where the resource folder of a build tree lies and that NSImage::imageNamed() looks for
 * pictures there and nowhere else. The lookup tests put a real PNG on disk through PlacedPicture,
 * whose destructor removes it even when an ASSERT ends the test early.
 */
#include "platform/appkit/NSApplicationResources.h"
#include "platform/appkit/NSImage.h"

#include "PictureFixtures.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSItemRemoval.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A picture placed for one test process (test cases run in parallel) and removed after.
class PlacedPicture {
public:
    // path_ is built from name_, which works because name_ is declared, and so initialised, first.
    PlacedPicture(const std::string& folder, std::size_t side)
        : name_("picture-" + std::to_string(::getpid()) + ".png"), path_(stringByAppendingPathComponent(folder, name_))
    {
        NSFileManager::defaultManager().createDirectoryAtPath(folder, true);
        // The outcome is kept for the test to assert; without that check, a failed write would let
        // the tests for a missing picture pass for the wrong reason.
        written_ = NSData(patternPNG(side, side, 9, 0)).writeToFile(path_, true);
    }
    PlacedPicture(const PlacedPicture&) = delete;
    PlacedPicture& operator=(const PlacedPicture&) = delete;
    ~PlacedPicture() { NSRemoveItem(path_); }
    const std::string& name() const { return name_; }
    bool written() const { return written_; }

private:
    std::string name_, path_;
    bool written_ = false;
};

std::string executableFolder() { return splitLastPathComponent(NSExecutablePath()).folder; }

TEST(NSApplicationResourcesTest, BuildTreeResourcesAreNextToTheExecutable)
{
    EXPECT_EQ(NSApplicationResourcePath(), executableFolder() + "/Resources");
}

TEST(NSApplicationResourcesTest, ImageNamedFindsAPictureAmongTheResources)
{
    PlacedPicture picture(NSApplicationResourcePath(), 24);
    ASSERT_TRUE(picture.written());
    auto image = NSImage::imageNamed(picture.name());
    ASSERT_TRUE(image);
    // The file stores no resolution, so 24 pixels measure 24 points.
    EXPECT_EQ(image->size().width, 24);
    EXPECT_FALSE(NSImage::imageNamed("missing-" + picture.name()));
}

TEST(NSApplicationResourcesTest, ImageNamedNeverLeavesTheResourceFolder)
{
    // A real picture one level up: a name that climbs there must still find nothing.
    PlacedPicture above(executableFolder(), 8);
    ASSERT_TRUE(above.written());
    // The first and last names lead to the picture that really exists; "..", "." and the empty
    // name stand for folders, and "sub/" for a subfolder.
    for (const std::string& name : {"../" + above.name(), std::string(".."), std::string("."), std::string(""),
                                    "sub/" + above.name(), executableFolder() + "/" + above.name()})
        EXPECT_FALSE(NSImage::imageNamed(name)) << name;
}

}  // namespace
