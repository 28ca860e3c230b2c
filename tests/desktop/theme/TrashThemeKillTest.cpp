// A writer killed at random moments: the theme's final name holds the whole theme or
// nothing, only temporary folders are ever left beside it, and removeLeftovers takes
// them all.

#include "ThemeFixtures.h"
#include "desktop/theme/QVTrashThemeFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>

using namespace themetest;

namespace {

constexpr int kRuns = 40;
constexpr auto kTimeBudget = std::chrono::seconds(40);
const QVTrashTheme::ThemeDescription kTheme{"qv-trash", "Trash Editor (hicolor)", "hicolor"};

}  // namespace

TEST(TrashThemeKillTest, KilledWriterLeavesTheWholeThemeOrNoneUnderItsName)
{
    const auto set = seededSet(6);
    TemporaryFolder reference;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(QVTrashTheme::writeTheme(reference.path(), kTheme, *set, error)) << error;
    // The kills spread over a little more than one whole write, as long as it takes here.
    const auto writeTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const auto whole = treeSnapshot(reference / kTheme.folderName);

    std::mt19937 random(20261219);
    std::uniform_int_distribution<long> delay(0, writeTime.count() * 5 / 4);
    const auto deadline = std::chrono::steady_clock::now() + kTimeBudget;
    int runs = 0, killedHalfway = 0, finished = 0;
    for (; (runs < kRuns || killedHalfway == 0 || finished == 0) && std::chrono::steady_clock::now() < deadline; ++runs) {
        TemporaryFolder icons;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "s", 1);
            std::string childError;
            (void)QVTrashTheme::writeTheme(icons.path(), kTheme, *set, childError);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool running = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (running) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        const std::set<std::string> names = namesIn(icons.path());
        const bool done = names.contains(kTheme.folderName);
        if (done) {
            ASSERT_EQ(treeSnapshot(icons / kTheme.folderName), whole) << "run " << runs << ": a theme not whole";
        }
        finished += done;
        killedHalfway += !done && !names.empty();
        ASSERT_LE(names.size() - done, 1u) << "run " << runs << ": more than one temporary folder";
        QVTrashTheme::removeLeftovers(icons.path(), kTheme.folderName);
        EXPECT_EQ(namesIn(icons.path()), done ? std::set<std::string>{kTheme.folderName} : std::set<std::string>{})
            << "run " << runs;
    }
    // A test that never caught a write half-way, or never let one finish, proves little.
    EXPECT_GT(killedHalfway, 0) << runs << " runs";
    EXPECT_GT(finished, 0) << runs << " runs";
}
