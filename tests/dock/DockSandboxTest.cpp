// The private filesystem view itself, and the Dock restart through "killall Dock" and
// "open" inside it. These end every Dock on the machine, so they run alone.

#include "DockView.h"
#include "support/ReachableFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::string> kRealRootPaths = {"/System", "/Users", "/var/folders"};

TEST(DockSandboxTest, RestartWithKillallAndOpenShowsTheNewPictures)
{
    DockView view;
    writeFixturePictures(view.resources(), fixtureColours(0));
    view.startDock();
    EXPECT_EQ(fixtureColours(0).perSlot[static_cast<std::size_t>(DockTrashSlot::empty)], iconColour(view.grab()));
    const pid_t first = view.dock();

    // What the editor does: new pictures, caches purged, then the two commands.
    writeFixturePictures(view.resources(), fixtureColours(1));
    for (const std::string& item : view.cacheItems()) removeTree(item);
    const ProcessResult restart =
        view.run({"sh", "-c", "killall Dock; open /System/Library/CoreServices/Dock.app"});
    EXPECT_EQ(0, restart.status) << restart.output;
    EXPECT_EQ(0, view.stopDock()) << "the first Dock ended by killall";

    pid_t second = 0;
    ASSERT_TRUE(eventually([&] { return (second = view.findDock()) != 0; }));
    EXPECT_NE(first, second);
    view.adoptDock(second);
    EXPECT_EQ(fixtureColours(1).perSlot[static_cast<std::size_t>(DockTrashSlot::empty)], iconColour(view.grab()));
    EXPECT_EQ(2u, view.cacheItems().size()) << "the new Dock wrote its cache";
}

struct Identity {
    const char* name;
    std::vector<std::string> prefix;  // the command that runs the sandbox as this identity
};
void PrintTo(const Identity& identity, std::ostream* out) { *out << identity.name; }

class DockSandboxViewTest : public ::testing::TestWithParam<Identity> {};

TEST_P(DockSandboxViewTest, ExposesTheThreePathsAndMakesNothingAtTheRealRoot)
{
    const bool asOther = !GetParam().prefix.empty();
    if (asOther && ::geteuid() != 0) GTEST_SKIP() << "only root can run the view as another user";
    for (const std::string& path : kRealRootPaths)
        if (pathExists(path)) GTEST_SKIP() << path << " exists on this machine";

    TemporaryFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    const std::string root = scratch / "root";
    if (asOther) ::chown(scratch.path().c_str(), 65534, 65534);
    // The other user may not be able to enter the checkout: the script runs from a
    // copy, laid out as in the checkout, with what it takes from the build folder.
    ReachableFolder copies;
    const std::string sandbox = copies.copy(kSandbox, "scripts/sandbox");
    const std::string build = copies / "build";
    ASSERT_FALSE(sandbox.empty());
    ASSERT_FALSE(copies.copy(QV_BINARY_DIR "/Dock.app", "build/Dock.app").empty());
    ASSERT_FALSE(copies.copy(QV_BINARY_DIR "/bin/open", "build/bin/open").empty());

    const std::string script =
        "set -e; id -u; command -v open; test -x /System/Library/CoreServices/Dock.app/Contents/MacOS/Dock;"
        "test -f /System/Library/CoreServices/Dock.app/Contents/Resources/trashempty@2x.png;"
        "touch /System/a /Users/Shared/b /var/folders/c; test -d /var/lib; test -c /dev/null;"
        "test -d /tmp; test -d /proc/" + std::to_string(::getpid()) + "; echo done";
    std::vector<std::string> command = GetParam().prefix;
    command.insert(command.end(), {sandbox, root, "--", "sh", "-c", script});
    const ProcessResult result = runProcess(command, {"QV_BUILD_DIR=" + build});
    EXPECT_EQ(0, result.status) << result.output;
    // The caller keeps its own user id inside.
    EXPECT_EQ((asOther ? "65534\n" : std::to_string(::geteuid()) + "\n") + build + "/bin/open\ndone\n", result.output);
    for (const char* made : {"/System/a", "/Users/Shared/b", "/var/folders/c"})
        EXPECT_TRUE(pathExists(root + made)) << made;
    for (const std::string& path : kRealRootPaths) EXPECT_FALSE(pathExists(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Identities, DockSandboxViewTest,
    ::testing::Values(Identity{"caller", {}},
                      Identity{"nobody", {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
