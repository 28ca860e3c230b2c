// A writer killed at random moments: every Trash file afterwards holds the bytes of
// one of the two sets whole, nothing foreign is left in the folder, and the next write
// leaves nothing but the set.

#include "TrashFixtures.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "trash/QVTrashIcon.h"

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace trashtest;

namespace {

constexpr int kRuns = 40;
constexpr auto kTimeBudget = std::chrono::seconds(30);

bool isLeftoverTemporary(const std::string& entry)
{
    for (const std::string& name : kAllNames)
        if (entry.starts_with(NSAtomicTemporaryPrefix(name))) return true;
    return false;
}

}  // namespace

TEST(TrashKillTest, KilledWriterLeavesEveryFileWholeAndNoTemporary)
{
    const auto oldSet = reflectiveSet(1), newSet = reflectiveSet(20);
    const FolderSnapshot oldBytes = bytesWritten(*oldSet), newBytes = bytesWritten(*newSet);
    ASSERT_EQ(oldBytes.size(), 8u);
    FixtureFolder folder;
    ASSERT_TRUE(oldSet->writeToDirectory(folder.path()));

    std::mt19937 random(20261218);
    // Long enough to land anywhere in several whole writes of eight files, counted from
    // the writer's start: on a loaded machine the child may run well after the fork.
    std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
    const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
    int runs = 0, mixedFolders = 0;
    // Past kRuns only while no run has caught a write half-way, within the budget.
    for (; (runs < kRuns || mixedFolders == 0) && std::chrono::steady_clock::now() < deadline; ++runs) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            (void)!::write(started[1], "s", 1);
            for (;;) {
                (void)newSet->writeToDirectory(folder.path());
                (void)oldSet->writeToDirectory(folder.path());
            }
        }
        ::close(started[1]);
        char byte = 0;
        const ssize_t got = ::read(started[0], &byte, 1);
        ::close(started[0]);
        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        FolderSnapshot after = snapshot(folder.path());
        // A kill between naming the temporary file and renaming it over its target
        // leaves the name, which no system call can avoid; it must be the writer's own
        // and at most one, and the next write sweeps it (checked at the end).
        const auto leftovers = std::erase_if(after, [](const auto& entry) { return isLeftoverTemporary(entry.first); });
        ASSERT_LE(leftovers, 1u) << "run " << runs << ": more than the one write in flight left a temporary file";
        ASSERT_EQ(namesOf(after), namesOf(oldBytes)) << "run " << runs << ": a foreign or a missing file";
        std::set<bool> sources;
        for (const auto& [name, bytes] : after) {
            const bool isOld = bytes == oldBytes.at(name), isNew = bytes == newBytes.at(name);
            ASSERT_TRUE(isOld || isNew) << "run " << runs << ": " << name << " holds neither set's bytes";
            sources.insert(isNew);
        }
        mixedFolders += sources.size() == 2;
    }
    // A test that never caught a write half-way would prove nothing.
    EXPECT_GT(mixedFolders, 0) << runs << " runs";
    ASSERT_TRUE(newSet->writeToDirectory(folder.path()));
    EXPECT_EQ(snapshot(folder.path()), newBytes) << "a whole write leaves the new set and nothing else";
}
