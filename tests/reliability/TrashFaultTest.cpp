// Faults while a Trash set is written, and folders prepared by another user: a full
// disk at every fill level, folders at file names, links and hard links planted under
// the Trash names and under likely temporary names, a writer without permission, and
// names swapped by another process while the writes run. After each, every Trash
// file holds the old or the new bytes whole, no temporary file is left, and nothing
// outside the folder has changed.

#include "platform/foundation/NSAtomicWrite.h"
#include "trash/QVTrashIcon.h"
#include "trash/sets/PrivateMount.h"
#include "trash/sets/TrashFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trashtest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Names in `now` that hold neither the old nor the new bytes, or that neither had.
std::vector<std::string> brokenNames(const FolderSnapshot& now, const FolderSnapshot& oldBytes,
                                     const FolderSnapshot& newBytes)
{
    std::vector<std::string> broken;
    for (const auto& [name, bytes] : now) {
        const auto o = oldBytes.find(name), n = newBytes.find(name);
        if (!((o != oldBytes.end() && o->second == bytes) || (n != newBytes.end() && n->second == bytes)))
            broken.push_back(name);
    }
    return broken;
}

// Runs `body` as nobody in a child; its exit status, or -1 when it did not exit.
int asNobody(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kNoPrivateMounts);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Fills the filesystem of `folder` until `spare` bytes are left (or as near as its
// block size allows).
void fillLeaving(const std::string& folder, std::size_t spare)
{
    const std::string filler = folder + "/.filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    off_t written = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += n;
    (void)!::ftruncate(fd, written > static_cast<off_t>(spare) ? written - static_cast<off_t>(spare) : 0);
    ::close(fd);
}

// Exit codes of the disk-full child.
enum DiskFullOutcome { kFine = 0, kNoMount = 10, kOldSetDidNotFit, kBrokenFile, kTemporaryLeft, kFalseButWhole,
                       kTrueButPartial, kNeverPartial };

TEST(TrashDiskFullTest, EveryFillLevelLeavesEachFileOldOrNewAndNoTemporary)
{
    const auto oldSet = reflectiveSet(1), newSet = reflectiveSet(20);
    const FolderSnapshot oldBytes = bytesWritten(*oldSet), newBytes = bytesWritten(*newSet);
    std::size_t newTotal = 0;
    for (const auto& [name, bytes] : newBytes) newTotal += bytes.size();
    FixtureFolder folder;
    const std::string disk = folder / "disk";
    fs::create_directory(disk);

    const std::optional<int> outcome = inPrivateMountNamespace([&]() -> int {
        const std::string options = "size=" + std::to_string(4 * newTotal + (256 << 10));
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0) return kNoMount;
        int partial = 0;
        // From no room at all to room for everything, in steps that end the write at
        // each of the eight files in turn.
        for (std::size_t spare = 0; spare <= newTotal + 65536; spare += newTotal / 23 + 1) {
            if (!oldSet->writeToDirectory(disk)) return kOldSetDidNotFit;
            fillLeaving(disk, spare);
            const bool written = newSet->writeToDirectory(disk);
            ::unlink((disk + "/.filler").c_str());
            FolderSnapshot now = snapshot(disk);
            if (now.size() != 8) return kTemporaryLeft;
            if (!brokenNames(now, oldBytes, newBytes).empty()) return kBrokenFile;
            if (written && now != newBytes) return kTrueButPartial;
            if (!written && now == newBytes) return kFalseButWhole;
            if (!written && now != oldBytes) ++partial;
        }
        return partial > 0 ? kFine : kNeverPartial;
    });
    if (!outcome || *outcome == kNoMount) GTEST_SKIP() << "no private mount namespace or tmpfs here";
    EXPECT_EQ(*outcome, kFine);
    EXPECT_TRUE(snapshot(disk).empty()) << "the tmpfs stays inside the child's namespace";
}

// A folder at each Trash name in turn: the write stops there, the folder and what it
// holds stay, and the links inside it are never followed.
class TrashFolderAtANameTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TrashFolderAtANameTest, WriteStopsThereAndKeepsTheFolder)
{
    const std::string planted = kAllNames[GetParam()];
    FixtureFolder outside, folder;
    writeBytes(outside / "target", {'t'});
    const auto newSet = reflectiveSet(20);
    const FolderSnapshot newBytes = bytesWritten(*newSet);
    fs::create_directory(folder / planted);
    writeBytes(folder / planted + "/inner", {'i'});
    fs::create_symlink(outside / "target", folder / planted + "/link");

    EXPECT_FALSE(newSet->writeToDirectory(folder.path()));
    const FolderSnapshot now = snapshot(folder.path());
    EXPECT_EQ(now.at(planted), (std::vector<std::uint8_t>{'<', 'd', 'i', 'r', '>'}));
    EXPECT_EQ(readBytes(folder / planted + "/inner"), (std::vector<std::uint8_t>{'i'}));
    // The names before it are written, none after it.
    EXPECT_EQ(now.size(), GetParam() + 1);
    for (std::size_t i = 0; i < GetParam(); ++i) EXPECT_EQ(now.at(kAllNames[i]), newBytes.at(kAllNames[i]));
    EXPECT_EQ(snapshot(outside.path()), (FolderSnapshot{{"target", {'t'}}}));
}

INSTANTIATE_TEST_SUITE_P(EveryName, TrashFolderAtANameTest, ::testing::Range<std::size_t>(0, 8),
                         [](const auto& info) { return "Name" + std::to_string(info.param); });

TEST(TrashPlantedLinkTest, HardLinksAndLinksAtLikelyTemporaryNamesAreNeverWrittenThrough)
{
    FixtureFolder outside, folder;
    writeBytes(outside / "target", {'t'});
    const auto set = reflectiveSet(20);
    const FolderSnapshot newBytes = bytesWritten(*set);
    // Another user's plants: hard links to a file elsewhere under Trash names, and
    // links to it under names a writer might pick for its temporary file.
    std::vector<std::string> decoys;
    for (const std::string& name : kAllNames) {
        if (name.find("@2x") != std::string::npos) fs::create_hard_link(outside / "target", folder / name);
        for (const std::string& decoy : {NSAtomicTemporaryPrefix(name), NSAtomicTemporaryPrefix(name) + "000000000000",
                                         name + ".tmp", "." + name + ".tmp", name + "~", name + ".new"}) {
            fs::create_symlink(outside / "target", folder / decoy);
            decoys.push_back(decoy);
        }
    }
    for (const auto& entry : fs::directory_iterator(folder.path()))
        (void)::lchown(entry.path().c_str(), kNobody, kNobody);

    EXPECT_TRUE(set->writeToDirectory(folder.path()));
    FolderSnapshot expected = newBytes;
    for (const std::string& decoy : decoys) expected[decoy] = {'<', 'l', 'i', 'n', 'k', '>'};
    EXPECT_EQ(snapshot(folder.path()), expected);
    EXPECT_EQ(snapshot(outside.path()), (FolderSnapshot{{"target", {'t'}}}));
    EXPECT_EQ(fs::hard_link_count(outside / "target"), 1u);
}

TEST(TrashPlantedLinkTest, SimpleSetRemovesPlantedReflectionsAsNamesOnly)
{
    FixtureFolder outside, folder;
    writeBytes(outside / "target", {'t'});
    fs::create_directory(outside.path() + "/tree");
    writeBytes(outside / "tree/file", {'f'});
    const auto set = QVSimpleTrashIcon::trashWithFull(seededPicture(1), seededPicture(2));
    fs::create_hard_link(outside / "target", folder / kReflectionNames[0]);
    fs::create_symlink(outside / "target", folder / kReflectionNames[1]);
    fs::create_directory_symlink(outside / "tree", folder / kReflectionNames[2]);
    fs::create_directory(folder / kReflectionNames[3]);
    fs::create_directory_symlink(outside / "tree", folder / kReflectionNames[3] + "/inner");

    EXPECT_TRUE(set->writeToDirectory(folder.path()));
    EXPECT_EQ(snapshot(folder.path()).size(), 4u);
    EXPECT_EQ(readBytes(outside / "target"), (std::vector<std::uint8_t>{'t'}));
    EXPECT_EQ(readBytes(outside / "tree/file"), (std::vector<std::uint8_t>{'f'}));
}

TEST(TrashPermissionTest, WriterWithoutPermissionChangesNothingAndLeavesNoTemporary)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    FixtureFolder folder;
    const auto oldSet = reflectiveSet(1), newSet = reflectiveSet(20);
    ASSERT_TRUE(oldSet->writeToDirectory(folder.path()));
    const FolderSnapshot before = snapshot(folder.path());
    ::chmod(folder.path().c_str(), 0755);
    const int outcome = asNobody([&] {
        const bool written = newSet->writeToDirectory(folder.path());
        const bool simpleWritten = QVSimpleTrashIcon::trashWithFull(seededPicture(5), seededPicture(6))
                                       ->writeToDirectory(folder.path());
        return written || simpleWritten ? 1 : 0;
    });
    if (outcome == kNoPrivateMounts) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST(TrashPermissionTest, UnreadableFilesGiveNoSetAndStayAsTheyWere)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    FixtureFolder folder;
    ASSERT_TRUE(reflectiveSet(1)->writeToDirectory(folder.path()));
    ::chmod(folder.path().c_str(), 0755);
    ::chmod((folder / kAllNames[2]).c_str(), 0600);  // trashfull@2x.png
    const FolderSnapshot before = snapshot(folder.path());
    const int outcome = asNobody([&] { return QVTrashIcon::trashAppropriateForDirectory(folder.path()) ? 1 : 0; });
    if (outcome == kNoPrivateMounts) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(snapshot(folder.path()), before);
}

// Another process keeps turning a Trash name into a link to a file elsewhere, a link
// to a folder elsewhere and a folder, while the set is written again and again.
TEST(TrashSwapRaceTest, NamesSwappedDuringTheWritesNeverLeadOutside)
{
    FixtureFolder outside, folder;
    writeBytes(outside / "target", {'t'});
    fs::create_directory(outside.path() + "/tree");
    const auto set = reflectiveSet(20);
    const FolderSnapshot newBytes = bytesWritten(*set);
    ASSERT_TRUE(set->writeToDirectory(folder.path()));
    const std::string swapped = folder / kAllNames[2], spare = folder / "spare";
    const pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        for (unsigned i = 0;; ++i) {
            std::error_code ignored;
            fs::remove(spare, ignored);
            if (i % 3 == 0) fs::create_symlink(outside / "target", spare, ignored);
            if (i % 3 == 1) fs::create_directory_symlink(outside / "tree", spare, ignored);
            if (i % 3 == 2) fs::create_directory(spare, ignored);
            (void)::rename(spare.c_str(), swapped.c_str());
        }
    }
    int whole = 0;
    for (int run = 0; run < 60; ++run) whole += set->writeToDirectory(folder.path()) ? 1 : 0;
    ::kill(attacker, SIGKILL);
    ::waitpid(attacker, nullptr, 0);

    EXPECT_EQ(readBytes(outside / "target"), (std::vector<std::uint8_t>{'t'}));
    EXPECT_TRUE(fs::is_empty(outside.path() + "/tree"));
    FolderSnapshot now = snapshot(folder.path());
    now.erase(kAllNames[2]);
    now.erase("spare");
    FolderSnapshot others = newBytes;
    others.erase(kAllNames[2]);
    EXPECT_EQ(now, others) << "no temporary file, and every other name whole";
    RecordProperty("whole_writes", whole);
}

}  // namespace
