// qvimage trash-read and trash-write run as processes on fixture folders.

#include "QVImageRun.h"
#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSData.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs trash-read and trash-write against folders of generated PNGs and checks exit status,
// printed kind and the files left behind. Each test gets its own root folder, builds picture sets
// under it with putPicture, and passes paths to qvimage through run(). Some tests then read the
// folder again, either through trash-read or by decoding files with filePixels. The root is
// deleted afterwards with all it holds, so tests share nothing on disk.
class QVImageTrashCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-trash-cmd-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer,
        // and the name may be copied to root_ only after the call succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string path(const std::string& name) const { return root_ + "/" + name; }
    std::string folder(const std::string& name) const
    {
        // Creates missing parents too and accepts a folder that already exists, so "shared/real"
        // also makes "shared".
        std::filesystem::create_directories(path(name));
        return path(name);
    }
    // A PNG file of a gradient picture, told apart by `seed`.
    void putPicture(const std::string& file, int seed, std::int64_t width = 256, std::int64_t height = 256) const
    {
        // The seed shifts the gradient sideways: with seed 7, pixel (0, 0) gets the colour of
        // gradient position (7, 0). Different seeds thus let a comparison tell which source a file
        // came from.
        const auto picture = bitmaptest::makeNSImage(bitmaptest::makePixels(
            width, height, [seed](std::int64_t x, std::int64_t y) { return bitmaptest::gradientPixel(x + seed, y); }));
        const auto png = picture->representations().front()->representationUsingType(NSPNGFileType);
        // A fatal assertion in a helper returns from the helper alone; the calling test is marked
        // failed but carries on.
        ASSERT_TRUE(png && png->writeToFile(file, true));
    }
    // The working folder matters for relative arguments; most tests pass absolute paths and leave
    // it empty.
    QVImageOutcome run(const std::vector<std::string>& arguments, const std::string& workingFolder = {}) const
    {
        return runQVImage(root_, arguments, {}, workingFolder);
    }

    std::string root_;
};

const std::array<const char*, 4> kMainNames{"trashempty@2x.png", "trashfull@2x.png", "trashempty.png",
                                            "trashfull.png"};
const std::array<const char*, 4> kReflectionNames{"trashemptyreflection@2x.png", "trashfullreflection@2x.png",
                                                  "trashemptyreflection.png", "trashfullreflection.png"};

bitmaptest::Pixels filePixels(const std::string& file)
{
    const auto image = NSImage::initWithContentsOfFile(file);
    // A file that does not load gives default Pixels, so the test reports a mismatch and does not
    // dereference null.
    if (!image) return {};
    return bitmaptest::pixelsOf(image->CGImageForProposedRect(nullptr, nullptr, nullptr).get());
}

}  // namespace

TEST_F(QVImageTrashCommandsTest, ReadNamesTheKindOfEachFolder)
{
    // The reflective folder has all four @2x files and no plain-size ones, so those are not needed
    // for recognition. In "none" both main names are present, but one picture is 256 pixels square
    // and the other 512, which makes no set.
    const std::string reflective = folder("reflective"), simple = folder("simple"), none = folder("none");
    for (const char* name : {"trashempty@2x.png", "trashfull@2x.png", "trashemptyreflection@2x.png",
                             "trashfullreflection@2x.png"})
        putPicture(reflective + "/" + name, 1);
    putPicture(simple + "/trashempty@2x.png", 2);
    putPicture(simple + "/trashfull@2x.png", 3);
    putPicture(simple + "/trashfullreflection@2x.png", 4);  // one reflection alone is no reflective set
    putPicture(none + "/trashempty@2x.png", 5);
    putPicture(none + "/trashfull@2x.png", 6, 512, 512);

    // The fields are status, standard output and error output. The last is not compared, just
    // shown when the status is wrong. A folder that does not exist reads as "none" with status 1,
    // the same as one without a set.
    const std::pair<std::string, QVImageOutcome> expected[] = {
        {reflective, {0, "reflective\n", ""}},
        {simple, {0, "simple\n", ""}},
        {none, {1, "none\n", ""}},
        {path("no-such-folder"), {1, "none\n", ""}},
    };
    for (const auto& [dir, want] : expected) {
        const QVImageOutcome got = run({"trash-read", dir});
        EXPECT_EQ(got.status, want.status) << dir << ": " << got.err;
        EXPECT_EQ(got.out, want.out) << dir;
    }
}

TEST_F(QVImageTrashCommandsTest, WriteMakesASimpleSetFromTwoPictures)
{
    const std::string dock = folder("dock");
    putPicture(path("full.png"), 7);
    putPicture(path("empty.png"), 8);
    // Old reflections are planted first so that the test can show the write removes them; left in
    // place, they would not belong to the new simple set.
    for (const char* name : kReflectionNames) putPicture(dock + "/" + name, 9);

    const QVImageOutcome written = run({"trash-write", path("full.png"), path("empty.png"), dock});
    ASSERT_EQ(written.status, 0) << written.err;
    for (const char* name : kMainNames) EXPECT_TRUE(std::filesystem::is_regular_file(dock + "/" + name)) << name;
    for (const char* name : kReflectionNames) EXPECT_FALSE(std::filesystem::exists(dock + "/" + name)) << name;
    // trash-write takes the full picture first and the empty one second. Seeds 7 and 8 make the
    // two differ, so swapped arguments would fail here.
    bitmaptest::expectBitmapsEqual(filePixels(dock + "/trashfull@2x.png"), filePixels(path("full.png")));
    bitmaptest::expectBitmapsEqual(filePixels(dock + "/trashempty@2x.png"), filePixels(path("empty.png")));
    // The plain-size file is scaled to half of the @2x picture: 256 / 2 = 128.
    EXPECT_EQ(filePixels(dock + "/trashfull.png").width, 128);

    const QVImageOutcome read = run({"trash-read", dock});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "simple\n");
}

TEST_F(QVImageTrashCommandsTest, WriteFailsWithoutASetOrAFolder)
{
    const std::string dock = folder("dock");
    putPicture(path("good.png"), 1);
    putPicture(path("small.png"), 2, 128, 128);
    ::close(::open(path("text.png").c_str(), O_WRONLY | O_CREAT, 0644));

    // In order: a 128-pixel picture beside a 256-pixel one, a full picture that does not exist, an
    // empty picture whose file has no bytes, and a target folder that does not exist.
    const std::vector<std::string> failing[] = {
        {"trash-write", path("good.png"), path("small.png"), dock},
        {"trash-write", path("missing.png"), path("good.png"), dock},
        {"trash-write", path("good.png"), path("text.png"), dock},
        {"trash-write", path("good.png"), path("good.png"), path("no-such-folder")},
    };
    for (const auto& arguments : failing) {
        const QVImageOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments[1] << " " << arguments[2] << " " << arguments[3];
        EXPECT_FALSE(outcome.err.empty());
    }
    // Checked after all four runs: no failure may leave part of a set in the folder, and a missing
    // target must not be created.
    EXPECT_TRUE(std::filesystem::is_empty(dock));
    EXPECT_FALSE(std::filesystem::exists(path("no-such-folder")));
}

TEST_F(QVImageTrashCommandsTest, WrongArgumentCountIsAUsageError)
{
    // The first element spells out its type because the element type of the list is deduced from
    // it; the other braces then convert to it. trash-read is tried with no folder and with two,
    // and trash-write with one argument too few.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"trash-read"}, {"trash-read", root_, root_}, {"trash-write", root_, root_}}) {
        EXPECT_EQ(run(arguments).status, 2) << arguments.size();
    }
}

// The folder guard of the sets, from the shell: spellings relative to the working
// folder, which holds "link" (to a folder with a set) and "real".
TEST_F(QVImageTrashCommandsTest, LinkAsTheFolderIsRefusedUnderEverySpelling)
{
    const std::string elsewhere = folder("elsewhere"), shared = folder("shared"), real = folder("shared/real");
    // Both folders hold a valid set, so a refusal can come only from the link and not from missing
    // pictures.
    for (const std::string& dir : {elsewhere, real})
        for (const char* name : {"trashempty@2x.png", "trashfull@2x.png"}) putPicture(dir + "/" + name, 3);
    std::filesystem::create_directory_symlink(elsewhere, shared + "/link");
    putPicture(path("full.png"), 7);
    putPicture(path("empty.png"), 8);
    const auto before = filePixels(elsewhere + "/trashfull@2x.png");

    // The flag says whether the spelling must be refused. Dots are resolved by name before the
    // link check: "link/x/.." comes down to "link" although x does not exist, and is refused.
    // "link/../real" comes down to "real" and is accepted, while following the link first would
    // lead to the root folder, which has no "real".
    const std::pair<const char*, bool> spellings[] = {
        {"link/", true},  {"link//", true}, {"link/.", true},   {"./link/", true},       {".//link/./", true},
        {"real/../link", true}, {"link/x/..", true}, {"real/", false}, {"./real/.", false}, {"link/../real", false},
    };
    for (const auto& [spelling, refused] : spellings) {
        SCOPED_TRACE(spelling);
        const QVImageOutcome read = run({"trash-read", spelling}, shared);
        EXPECT_EQ(read.status, refused ? 1 : 0) << read.err;
        EXPECT_EQ(read.out, refused ? "none\n" : "simple\n");
        // The sources are absolute paths, so the working folder affects the target's spelling
        // alone. Reading comes before writing, so the first accepted spelling is read while "real"
        // still holds its original pictures.
        const QVImageOutcome written = run({"trash-write", path("full.png"), path("empty.png"), spelling}, shared);
        EXPECT_EQ(written.status, refused ? 1 : 0) << written.err;
    }
    std::vector<std::string> outsideNames;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere))
        outsideNames.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before comparing. The exact
    // list matters because a write through the link would also have added the plain-size files.
    std::sort(outsideNames.begin(), outsideNames.end());
    EXPECT_EQ(outsideNames, (std::vector<std::string>{"trashempty@2x.png", "trashfull@2x.png"}));
    // The linked folder must still hold its seed 3 picture, while "real" must now hold the seed 7
    // one. The second check shows that accepted spellings did write to the intended folder.
    bitmaptest::expectBitmapsEqual(filePixels(elsewhere + "/trashfull@2x.png"), before);
    bitmaptest::expectBitmapsEqual(filePixels(real + "/trashfull@2x.png"), filePixels(path("full.png")));
}
