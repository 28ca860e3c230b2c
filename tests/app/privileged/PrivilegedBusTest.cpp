// The editor as the superuser uses no message bus. pkexec drops the caller's bus
// address; the bus library would then start a session bus of its own against the
// caller's display (a root dbus-daemon and dbus-launch that outlive the editor, and a
// socket in /tmp each time), or take the address that any client of that display
// offers through it. Every offer here is a socket of the test's that counts who
// connects.
#include "RootRoadView.h"
#include "SocketWatch.h"

#include "platform/foundation/TemporaryFolder.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// Long enough for anything the editor does once its window shows (the accessibility
// bridge starts then) to have happened.
void aWhile(const std::string&)
{
    std::this_thread::sleep_for(2s);
}

bool leftAny(const RootRoadRun& run, const std::string& prefix)
{
    return std::any_of(run.left.begin(), run.left.end(),
                       [&](const std::string& line) { return line.starts_with(prefix); });
}

std::string listed(const RootRoadRun& run)
{
    std::string text;
    for (const std::string& line : run.left) text += line + "\n";
    return text + run.output;
}

class PrivilegedBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access("/usr/bin/bwrap", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "needs bubblewrap and xdotool";
        ASSERT_FALSE(display.display().empty());
        if (!rootRoadViewsWork(work.path())) GTEST_SKIP() << "bubblewrap cannot make a view here";
    }

    TemporaryFolder work{"/tmp"};
    PrivateDisplay display{work.path()};
};

TEST_F(PrivilegedBusTest, WithNoBusOfferedItStartsNoneAndLeavesNothingBehind)
{
    if (::access("/usr/bin/dbus-launch", X_OK) != 0) GTEST_SKIP() << "needs dbus-launch, which autolaunches a bus";
    const RootRoadRun run = runEditorInView(QV_TRASH_EDITOR, display.display(), work.path(),
                                            {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}, aWhile);
    ASSERT_FALSE(run.window.empty()) << "the editor showed no window\n" << listed(run);
    EXPECT_FALSE(leftAny(run, "process dbus-daemon")) << listed(run);
    EXPECT_FALSE(leftAny(run, "process dbus-launch")) << listed(run);
    EXPECT_FALSE(leftAny(run, "tmp dbus-")) << listed(run);
}

// Offered through the environment (as a start that keeps it would pass it on) and
// through the display: the autolaunch selection (read by dbus-launch, so only where it
// is installed) and the root window's AT_SPI_BUS.
TEST_F(PrivilegedBusTest, ABusOfferedThroughTheEnvironmentOrTheDisplayIsNeverConnectedTo)
{
    SocketWatch environmentSession(work / "env-session"), environmentAccessibility(work / "env-a11y");
    SocketWatch displaySession(work / "x-session"), displayAccessibility(work / "x-a11y");
    for (const SocketWatch* watch :
         {&environmentSession, &environmentAccessibility, &displaySession, &displayAccessibility})
        ASSERT_TRUE(watch->isListening());
    ChildProcess offer;
    ASSERT_EQ(startAndReadLine(offer, {QV_BUS_OFFER, "root", displaySession.address(), displayAccessibility.address()},
                               environmentWith({"DISPLAY=" + display.display()}), work / "offer.log"),
              "ready");

    // First with the environment's offers, then with the display's alone.
    const RootRoadRun withEnvironment = runEditorInView(
        QV_TRASH_EDITOR, display.display(), work.path(),
        {"DBUS_SESSION_BUS_ADDRESS=" + environmentSession.address(),
         "AT_SPI_BUS_ADDRESS=" + environmentAccessibility.address()},
        aWhile);
    // A root editor that took an offer may hang there, waiting for the bus to answer.
    EXPECT_FALSE(withEnvironment.window.empty()) << listed(withEnvironment);
    EXPECT_EQ(environmentSession.takeConnections(), 0) << "the session bus the environment named";
    EXPECT_EQ(environmentAccessibility.takeConnections(), 0) << "the accessibility bus the environment named";

    const RootRoadRun fromDisplay = runEditorInView(QV_TRASH_EDITOR, display.display(), work.path(),
                                                    {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}, aWhile);
    EXPECT_FALSE(fromDisplay.window.empty()) << listed(fromDisplay);
    EXPECT_EQ(displaySession.takeConnections(), 0) << "the session bus the display's selection offered";
    EXPECT_EQ(displayAccessibility.takeConnections(), 0) << "the accessibility bus on the display's root window";
    EXPECT_FALSE(leftAny(fromDisplay, "process dbus-")) << listed(fromDisplay);
}

}  // namespace
