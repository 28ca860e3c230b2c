/*
 * Puts atomic file replacement through success, failure and leftover cases, with the whole fixture
 * run once for an unnamed and once for a named temporary file. A test prepares a fresh folder,
 * writes into it, then compares the target's content and usually the complete list of names in the
 * folder, so a stray temporary file fails the test just as wrong bytes do. The record of the last
 * write failure lives outside the fixture, which is why the test that reads it clears it before
 * each case. Flushing a folder has a test of its own that needs no parameter.
 */
#include "platform/foundation/NSAtomicWrite.h"

#include "platform/foundation/TemporaryFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// GoogleTest finds this by argument-dependent lookup, so it has to stand beside the enum's own
// namespace and not in the anonymous one below. Without it a failing case would show a bare value
// instead of the kind of temporary file.
void PrintTo(NSAtomicTemporary temporary, std::ostream* out)
{
    *out << (temporary == NSAtomicTemporary::unnamed ? "unnamed" : "named");
}

namespace {

const std::set<std::string> onlyTarget{"target.png"};

// Both roads to the temporary file must keep every rule.
class NSAtomicWriteTest : public testing::TestWithParam<NSAtomicTemporary> {
protected:
    // Passes on the test parameter and leaves the folder flush at its default; the test that hands
    // the flush to the caller therefore calls NSWriteFileAtomically directly.
    bool write(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        return NSWriteFileAtomically(path, bytes, GetParam());
    }
    TemporaryFolder folder;
};

TEST_P(NSAtomicWriteTest, CreatesANewFileWithMode0644WhateverTheUmask)
{
    // Under this mask a file created with 0644 would end up as 0600 (0644 with the 077 bits
    // removed), so finding 0644 below shows that the mask has no say in the result.
    ScopedUmask mask(077);
    ASSERT_TRUE(write(folder / "target.png", bytesOf("new")));
    EXPECT_EQ(readText(folder / "target.png"), "new");
    EXPECT_EQ(permissionsOf(folder / "target.png"), 0644u);
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
}

TEST_P(NSAtomicWriteTest, ReplacesAFileKeepingItsPermissionBits)
{
    writeText(folder / "target.png", "a much longer old content");
    ::chmod((folder / "target.png").c_str(), 04640);
    // The target stands at 04640 here: its 0640 part has to carry over to the new file, while the
    // 04000 bit has to be lost.
    ASSERT_TRUE(write(folder / "target.png", bytesOf("new")));
    EXPECT_EQ(readText(folder / "target.png"), "new");
    EXPECT_EQ(permissionsOf(folder / "target.png"), 0640u);  // never a set-id bit
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
}

TEST_P(NSAtomicWriteTest, ReplacesALinkWithoutChangingWhatItReaches)
{
    // The target is tried as a symbolic link to a file elsewhere and as a second hard link to
    // "other". Writing into the existing file would change "victim" or "other" too; putting a new
    // file under the name leaves both alone.
    TemporaryFolder outside;
    writeText(outside / "victim", "theirs");
    writeText(folder / "other", "theirs");
    ::symlink((outside / "victim").c_str(), (folder / "target.png").c_str());
    ::link((folder / "other").c_str(), (folder / "hard.png").c_str());

    ASSERT_TRUE(write(folder / "target.png", bytesOf("new")));
    ASSERT_TRUE(write(folder / "hard.png", bytesOf("new")));

    EXPECT_TRUE(isRegularFile(folder / "target.png"));
    EXPECT_EQ(readText(folder / "target.png"), "new");
    EXPECT_EQ(readText(folder / "hard.png"), "new");
    EXPECT_EQ(readText(outside / "victim"), "theirs");
    EXPECT_EQ(readText(folder / "other"), "theirs");
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"target.png", "hard.png", "other"}));
}

// A file size limit makes the write fail half-way, after the temporary file exists,
// for the superuser as for anybody.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it first turns
    // that into an ordinary write error, EFBIG, which the code under test can report.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        // Lowering the soft limit alone keeps the hard limit as it was, so the destructor may
        // raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another limit's scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit is lifted before the old handler returns, so no write in between can meet the
    // lowered limit with the signal active again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_P(NSAtomicWriteTest, FailedWriteKeepsTheOldBytesAndLeavesNoTemporaryFile)
{
    writeText(folder / "target.png", "old");
    // 262144 bytes against a limit of 4096: the beginning still fits, so the failure comes after
    // the temporary file has received data.
    std::vector<std::uint8_t> big(256 * 1024, 0x5a);
    // Starts as true so that the check below passes only on a false that came from the write
    // itself.
    bool written = true;
    {
        // The limit holds for the whole process, including GoogleTest's own output, so this scope
        // closes before anything is checked.
        FileSizeLimit limit(4096);
        written = write(folder / "target.png", big);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readText(folder / "target.png"), "old");
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
}

TEST_P(NSAtomicWriteTest, TargetThatIsAFolderStaysAndNoTemporaryFileRemains)
{
    ::mkdir((folder / "target.png").c_str(), 0755);
    // With an entry inside, the check covers the folder's content as well as the folder: a write
    // that cleared the way for its file would lose "kept".
    writeText(folder / "target.png/inside", "kept");
    EXPECT_FALSE(write(folder / "target.png", bytesOf("new")));
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
    EXPECT_EQ(readText(folder / "target.png/inside"), "kept");
}

// A caller far above the write names the file and the reason in what it tells the
// user; a later success does not erase the record, only a clear does.
TEST_P(NSAtomicWriteTest, AFailureRecordsThePathAndTheReason)
{
    writeText(folder / "file", "a file where a folder should be");
    ::mkdir((folder / "target.png").c_str(), 0755);
    writeText(folder / "target.png/inside", "kept");
    const std::vector<std::uint8_t> big(256 * 1024, 0x5a);
    struct Case {
        std::string path;
        int error;
        std::vector<std::uint8_t> bytes;
    };
    // The cases fail for different reasons: no such folder, a file standing where the folder
    // should be, a folder standing as the target, and data beyond the size limit. "big.png" has to
    // stay last, because its record is the one expected to outlive the successful write after the
    // loop.
    const Case cases[] = {
        {folder / "missing/new.png", ENOENT, bytesOf("new")},
        {folder / "file/new.png", ENOTDIR, bytesOf("new")},
        {folder / "target.png", EISDIR, bytesOf("new")},
        {folder / "big.png", EFBIG, big},
    };
    for (const Case& c : cases) {
        // Without this a case that recorded nothing could be judged by what the case before it
        // left behind.
        NSClearLastWriteFailure();
        bool written = true;
        {
            FileSizeLimit limit(4096);
            written = write(c.path, c.bytes);
        }
        EXPECT_FALSE(written) << c.path;
        EXPECT_EQ(NSLastWriteFailure().path, c.path);
        EXPECT_EQ(NSLastWriteFailure().error, c.error) << c.path << ": " << std::strerror(NSLastWriteFailure().error);
    }
    ASSERT_TRUE(write(folder / "fine.png", bytesOf("new")));
    EXPECT_EQ(NSLastWriteFailure().path, folder / "big.png");
    NSClearLastWriteFailure();
    EXPECT_EQ(NSLastWriteFailure().path, "");
    EXPECT_EQ(NSLastWriteFailure().error, 0);
}

TEST_P(NSAtomicWriteTest, TemporaryNamesStayWithinTheNameLimit)
{
    // 255 bytes is the usual limit for a single name. A temporary name made by adding to the full
    // target name would exceed it, and the write would fail although the target's own name is
    // allowed.
    std::string longName(255, 'n');
    ASSERT_TRUE(write(folder / longName, bytesOf("new")));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{longName});
}

// What a writer killed before its rename left is swept by the next write of the same
// file; what is not plainly such a leftover (another file's, a folder, a file with a
// second link, one of another user) stays.
TEST_P(NSAtomicWriteTest, NextWriteSweepsALeftoverTemporaryAndNothingElse)
{
    // The prefix depends on the target's name, which is how a write can tell its own leftovers
    // from those of "other.png".
    const std::string prefix = NSAtomicTemporaryPrefix("target.png");
    writeText(folder / (prefix + "killed"), "half");
    writeText(folder / (NSAtomicTemporaryPrefix("other.png") + "killed"), "other's");
    ::mkdir((folder / (prefix + "folder")).c_str(), 0755);
    writeText(folder / "kept", "kept");
    ASSERT_EQ(::link((folder / "kept").c_str(), (folder / (prefix + "hardlink")).c_str()), 0);
    // The "killed" file of target.png is deliberately absent from this set, as it is the leftover
    // to be swept. The folder, the hard link and the other target's temporary must survive.
    std::set<std::string> expected{"target.png", NSAtomicTemporaryPrefix("other.png") + "killed", prefix + "folder",
                                   "kept", prefix + "hardlink"};
    // Giving a file to another user takes the superuser, so the case of the foreign file is added
    // for such a run and left out otherwise.
    if (::geteuid() == 0) {
        writeText(folder / (prefix + "planted"), "somebody else's");
        ASSERT_EQ(::chown((folder / (prefix + "planted")).c_str(), 65534, 65534), 0);
        expected.insert(prefix + "planted");
    }

    ASSERT_TRUE(write(folder / "target.png", bytesOf("new")));
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(readText(folder / "kept"), "kept");
}

// A caller that replaces several files flushes their folder once itself; the files
// are in place under their names before that.
TEST_P(NSAtomicWriteTest, FolderFlushLeftToTheCallerStillReplacesTheFile)
{
    writeText(folder / "target.png", "old");
    ASSERT_TRUE(NSWriteFileAtomically(folder / "target.png", bytesOf("new"), GetParam(), NSAtomicFolderFlush::byCaller));
    EXPECT_EQ(readText(folder / "target.png"), "new");
    EXPECT_EQ(namesIn(folder.path()), onlyTarget);
    EXPECT_TRUE(NSFlushFolder(folder.path()));
}

TEST(NSFlushFolderTest, RefusesAMissingFolderAndALinkInPlaceOfOne)
{
    TemporaryFolder folder;
    ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
    // The link's text is relative and is resolved from the folder that holds the link, so it does
    // reach "real"; the refusal below is therefore about the link and not about a missing folder.
    ASSERT_EQ(::symlink("real", (folder / "link").c_str()), 0);
    EXPECT_TRUE(NSFlushFolder(folder / "real"));
    EXPECT_FALSE(NSFlushFolder(folder / "link"));
    EXPECT_FALSE(NSFlushFolder(folder / "missing"));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, NSAtomicWriteTest,
                         testing::Values(NSAtomicTemporary::unnamed, NSAtomicTemporary::named),
                         [](const testing::TestParamInfo<NSAtomicTemporary>& info) {
                             // These become part of the test names, where GoogleTest accepts
                             // letters, digits and underscores and wants no duplicates.
                             return info.param == NSAtomicTemporary::unnamed ? "Unnamed" : "Named";
                         });

}  // namespace
