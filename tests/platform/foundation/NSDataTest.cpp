/*
 * Checks how NSData writes whole files over links, into impossible places and over older content,
 * and how it reads them back under a size limit. Two fixtures take a bool that goes to writeToFile
 * as its second argument, so the atomic and the in-place way meet the same folders. Their results
 * differ for a symbolic link at the target: the atomic write replaces it, the in-place write
 * refuses it. Tests of refused writes also look at names and content, since a returned false does
 * not show that nothing was touched.
 */
#include "platform/foundation/NSData.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::set<std::string> onlyTarget{"target.png"};

// A link at the target, to an existing file or to nothing, is replaced by a regular
// file; what it points to is neither changed nor created.
class NSDataSymlinkTargetTest : public testing::TestWithParam<bool> {};

TEST_P(NSDataSymlinkTargetTest, LinkIsReplacedAndItsTargetUntouched)
{
    bool atomically = GetParam();
    // Both rounds get fresh folders. In the second, "victim" is never made, so the link leads to
    // nothing.
    for (bool dangling : {false, true}) {
        TemporaryFolder outside, folder;
        if (!dangling) writeText(outside / "victim", "old");
        ASSERT_EQ(::symlink((outside / "victim").c_str(), (folder / "target.png").c_str()), 0);

        bool written = NSData(bytesOf("new")).writeToFile(folder / "target.png", atomically);

        // Opening the dangling link for writing and following it would create "victim", so that
        // round expects an empty folder.
        EXPECT_EQ(namesIn(outside.path()), dangling ? std::set<std::string>{} : std::set<std::string>{"victim"});
        if (!dangling) {
            EXPECT_EQ(readText(outside / "victim"), "old");
        }
        // The name is the same in both outcomes, either the new file or the link still in place;
        // the listing also shows that no temporary file stayed behind.
        EXPECT_EQ(namesIn(folder.path()), onlyTarget);
        if (atomically) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(isRegularFile(folder / "target.png"));
            EXPECT_EQ(readText(folder / "target.png"), "new");
        } else {
            // Written in place, a link can only be refused.
            EXPECT_FALSE(written);
            EXPECT_TRUE(isSymlink(folder / "target.png"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AtomicallyOrNot, NSDataSymlinkTargetTest, testing::Bool());

// Places a write cannot go: each fails and leaves the folder as it was.
class NSDataUnwritableTest : public testing::TestWithParam<bool> {};

TEST_P(NSDataUnwritableTest, FailsAndCreatesNothing)
{
    bool atomically = GetParam();
    TemporaryFolder folder;
    writeText(folder / "file", "plain");
    ::mkdir((folder / "folder").c_str(), 0755);
    writeText(folder / "folder/inside", "kept");

    NSData data(bytesOf("new"));
    // The refusals in order: the parent is missing, the parent is a plain file, the target is a
    // folder, the last name is "..", and the path is empty.
    EXPECT_FALSE(data.writeToFile(folder / "missing/target.png", atomically));
    EXPECT_FALSE(data.writeToFile(folder / "file/target.png", atomically));
    EXPECT_FALSE(data.writeToFile(folder / "folder", atomically));
    EXPECT_FALSE(data.writeToFile(folder / "..", atomically));
    EXPECT_FALSE(data.writeToFile("", atomically));
    // A link standing as the folder is not written through.
    ASSERT_EQ(::symlink((folder / "folder").c_str(), (folder / "link").c_str()), 0);
    // Behind the link the first name is new and the second already exists, so creating and
    // overwriting through it are both tried.
    EXPECT_FALSE(data.writeToFile(folder / "link/target.png", atomically));
    EXPECT_FALSE(data.writeToFile(folder / "link/inside", atomically));

    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"file", "folder", "link"}));
    EXPECT_EQ(namesIn(folder / "folder"), std::set<std::string>{"inside"});
    EXPECT_EQ(readText(folder / "file"), "plain");
}

INSTANTIATE_TEST_SUITE_P(AtomicallyOrNot, NSDataUnwritableTest, testing::Bool());

TEST(NSDataAtomicWriteTest, ReadOnlyFolderIsRefused)
{
    // Permission bits do not hold back the superuser, so the refusal could not be observed in such
    // a run.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    TemporaryFolder folder;
    writeText(folder / "target.png", "old");
    ::chmod(folder.path().c_str(), 0555);
    // Mode 0555 forbids adding or renaming entries, which an atomic replacement needs, even though
    // target.png itself may be writable. The mode is put back right afterwards, because nothing in
    // the folder could be removed without write permission.
    EXPECT_FALSE(NSData(bytesOf("new")).writeToFile(folder / "target.png", true));
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(readText(folder / "target.png"), "old");
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
}

TEST(NSDataWriteTest, InPlaceWriteTruncatesTheOldContent)
{
    TemporaryFolder folder;
    // The old text must be the longer one: without truncation the file would read "newuch longer
    // old content".
    writeText(folder / "target.png", "a much longer old content");
    ASSERT_TRUE(NSData(bytesOf("new")).writeToFile(folder / "target.png", false));
    EXPECT_EQ(readText(folder / "target.png"), "new");
}

TEST(NSDataReadTest, ReadsTheWholeFileUpToTheLimit)
{
    TemporaryFolder folder;
    std::string text(100000, 'x');
    // A last byte unlike the others exposes a read that loses the end or fills it with earlier
    // data.
    text[99999] = 'y';
    writeText(folder / "file", text);
    auto data = NSData::dataWithContentsOfFile(folder / "file");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->bytes().begin(), data->bytes().end()), text);
    // The limit is inclusive: 100000 bytes pass a limit of 100000, while a limit of 99999 gives
    // nothing at all instead of a shortened content.
    EXPECT_TRUE(NSData::dataWithContentsOfFile(folder / "file", 100000));
    EXPECT_FALSE(NSData::dataWithContentsOfFile(folder / "file", 99999));
}

TEST(NSDataReadTest, GivesNothingForWhatIsNoReadableFile)
{
    TemporaryFolder folder;
    ::mkdir((folder / "folder").c_str(), 0755);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);  // must not block the reader
    for (const std::string name : {"missing", "folder", "fifo"})
        EXPECT_FALSE(NSData::dataWithContentsOfFile(folder / name)) << name;
    EXPECT_FALSE(NSData::dataWithContentsOfFile(""));
}

TEST(NSDataReadTest, EmptyFileGivesEmptyData)
{
    TemporaryFolder folder;
    writeText(folder / "empty", "");
    // An empty file counts as a successful read, so callers get an object of length 0 and can tell
    // it from the null given for a missing file.
    auto data = NSData::dataWithContentsOfFile(folder / "empty");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->length(), 0u);
}

}  // namespace
