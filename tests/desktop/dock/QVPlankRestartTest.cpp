/*
 * Runs QVPlankRestart::restart against a real Plank on a private bus and display, and judges the
 * result from outside: by /proc, the wait status and the owner of the bus name. The fixture keeps
 * the old Plank's pid and unique name, so a test can tell whether the same one is still there. One
 * test expects a new, detached process; the others expect that nothing is started and nothing
 * killed. The restart runs in this process, so it sees the environment the session and the tests
 * set.
 */
#include "desktop/dock/QVPlankRestart.h"

#include "desktop/dock/PlankSession.h"
#include "platform/foundation/FileDescriptor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using QVPlankRestart::Result;

namespace {

// The defaults stay when there is no stat line to parse, as for a process that has gone; parent 0
// then never matches our own pid.
struct ProcessFacts {
    char state = '?';
    pid_t parent = 0;
    pid_t session = 0;
};

// From /proc/<pid>/stat: the fields after the command name in parentheses.
ProcessFacts factsOf(pid_t pid)
{
    const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
    ProcessFacts facts;
    // The command name may itself hold spaces and parentheses, so the last ')' is the one that
    // closes it. From "7 (a) b) S 1 7 7" this reads state S, parent 1 and session 7.
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) return facts;
    int group = 0;
    // The process group is read only because it stands between the parent and the session.
    std::sscanf(stat.c_str() + afterName + 1, " %c %d %d %d", &facts.state, &facts.parent, &group, &facts.session);
    return facts;
}

// An unreadable link gives an empty string, not an exception: a descriptor may be closed between
// listing the folder and reading its link.
std::string linkOf(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::read_symlink(path, ignored).string();
}

// Every process whose parent is this one.
std::vector<pid_t> childrenOfOurs()
{
    std::vector<pid_t> children;
    for (const std::string& name : namesIn("/proc")) {
        // /proc also holds entries such as "meminfo"; only names made of digits alone are
        // processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(name.c_str());
        if (factsOf(pid).parent == ::getpid()) children.push_back(pid);
    }
    return children;
}

class PlankRestartTest : public ::testing::Test {
protected:
    // An ASSERT leaves only this function, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void startPlankOnDisplay()
    {
        ASSERT_TRUE(session.startDisplay()) << readText(session.folder() / "xvfb.log");
        ASSERT_TRUE(session.startBus()) << readText(session.folder() / "dbus.log");
        oldPid = session.startPlank();
        ASSERT_GT(oldPid, 0) << readText(session.folder() / "plank.log");
        oldName = session.ownerName();
    }

    PlankSession session;
    pid_t oldPid = 0;
    std::string oldName;
    std::string error;
};

TEST_F(PlankRestartTest, RestartsTheRunningPlankAsANewDetachedProcess)
{
    ASSERT_NO_FATAL_FAILURE(startPlankOnDisplay());
    // A descriptor of ours that a careless start would hand on to the new Plank.
    const std::string markerPath = session.folder() / "marker";
    // Opened without O_CLOEXEC, so it stays open across an exec unless whoever starts Plank closes
    // it.
    FileDescriptor marker(::open(markerPath.c_str(), O_CREAT | O_RDWR, 0600));
    ASSERT_TRUE(marker);

    ASSERT_EQ(QVPlankRestart::restart(error), Result::restarted) << error;
    EXPECT_EQ(error, "");

    // The old Plank quit by itself before the restart returned: asked, not killed.
    const std::optional<int> oldStatus = session.plank().waitForExit(100ms);
    ASSERT_TRUE(oldStatus) << "the old Plank still runs";
    // WIFEXITED is false for a process ended by a signal, so this accepts only an exit of its own
    // with status 0.
    EXPECT_TRUE(WIFEXITED(*oldStatus) && WEXITSTATUS(*oldStatus) == 0) << "wait status " << *oldStatus;

    const pid_t newPid = session.ownerPid();
    ASSERT_GT(newPid, 0);
    EXPECT_NE(newPid, oldPid);
    // A bus does not give out a unique name twice in its lifetime, so a different name proves a
    // new connection.
    EXPECT_NE(session.ownerName(), oldName);
    EXPECT_EQ(readText("/proc/" + std::to_string(newPid) + "/comm"), "plank\n");

    const ProcessFacts facts = factsOf(newPid);
    EXPECT_NE(facts.parent, ::getpid()) << "the new Plank is our child";
    // A session of its own keeps the new Plank clear of signals meant for our terminal's
    // processes.
    EXPECT_NE(facts.session, ::getsid(0)) << "the new Plank is in our session";
    for (int stream = 0; stream <= 2; ++stream)
        EXPECT_EQ(linkOf("/proc/" + std::to_string(newPid) + "/fd/" + std::to_string(stream)), "/dev/null");
    // The inherited descriptor could have any number, so all of them are compared by the file they
    // point to.
    for (const std::string& fd : namesIn("/proc/" + std::to_string(newPid) + "/fd"))
        EXPECT_NE(linkOf("/proc/" + std::to_string(newPid) + "/fd/" + fd), markerPath) << "descriptor " << fd;
}

TEST_F(PlankRestartTest, ReportsNotRunningWhenNoPlankOwnsTheName)
{
    // The bus must be up here: without one the result would be failed, and the point is to tell
    // that from notRunning with its empty error.
    ASSERT_TRUE(session.startBus()) << readText(session.folder() / "dbus.log");
    EXPECT_EQ(QVPlankRestart::restart(error), Result::notRunning) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(session.ownerName(), "") << "a Plank was started";
}

// With a display at hand, GIO would autolaunch a bus through dbus-launch: a
// `dbus-launch` first on PATH notes that it ran, and, as this process is made the
// reaper of its orphans, any process started meanwhile stays visible as its child.
TEST_F(PlankRestartTest, FailsWithoutASessionBusAndStartsNone)
{
    ASSERT_TRUE(session.startDisplay()) << readText(session.folder() / "xvfb.log");
    const std::string tripwire = session.folder() / "bin/dbus-launch";
    const std::string ran = session.folder() / "dbus-launch-ran";
    std::filesystem::create_directory(session.folder() / "bin");
    writeText(tripwire, "#!/bin/sh\ntouch '" + ran + "'\nexit 1\n");
    ::chmod(tripwire.c_str(), 0700);
    // Put in front of PATH, not in its place, so other programs are still found: the value becomes
    // "<folder>/bin:" followed by the old list.
    session.environment().set("PATH", (session.folder() / "bin:" + std::string(::getenv("PATH"))).c_str());
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Xvfb is already a child, so the later list is compared with this one and not with an empty
    // one.
    const std::vector<pid_t> before = childrenOfOurs();
    const std::string noSocket = "unix:path=" + (session.folder() / "no-such-socket");
    // Covers a variable that is unset, empty, asks for autolaunch, names a socket that does not
    // exist or cannot be parsed. The last is a list, where autolaunch would be the second address
    // tried.
    const std::vector<const char*> addresses = {nullptr, "", "autolaunch:", noSocket.c_str(), "not an address",
                                                "unix:path=/nonexistent;autolaunch:"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address ? address : "(unset)");
        ScopedEnvironment environment;
        environment.set("DBUS_SESSION_BUS_ADDRESS", address);
        EXPECT_EQ(QVPlankRestart::restart(error, 1s), Result::failed);
        EXPECT_NE(error.find("session bus"), std::string::npos) << error;
    }
    std::this_thread::sleep_for(200ms);  // a daemonising bus would have forked by now
    EXPECT_EQ(childrenOfOurs(), before);
    EXPECT_FALSE(isRegularFile(ran)) << "dbus-launch was run";
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(PlankRestartTest, LeavesPlankRunningWhenPlankIsNotOnPath)
{
    ASSERT_NO_FATAL_FAILURE(startPlankOnDisplay());
    const std::string emptyFolder = session.folder() / "empty-bin";
    std::filesystem::create_directory(emptyFolder);
    {
        // The block ends before the checks below, because ownerName and ownerPid need the old PATH
        // to find gdbus.
        ScopedEnvironment environment;
        environment.set("PATH", emptyFolder.c_str());
        EXPECT_EQ(QVPlankRestart::restart(error, 2s), Result::failed);
    }
    EXPECT_NE(error.find("PATH"), std::string::npos) << error;
    EXPECT_NE(error.find("left running"), std::string::npos) << error;
    // Waits half a second, so that a quit asked for just before the restart returned would still
    // show.
    EXPECT_FALSE(session.plank().waitForExit(500ms)) << "Plank was asked to quit";
    EXPECT_EQ(session.ownerName(), oldName);
    EXPECT_EQ(session.ownerPid(), oldPid);
}

// A stopped Plank cannot answer: the restart must give up and say so, never kill it.
TEST_F(PlankRestartTest, LeavesAPlankThatDoesNotQuitAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(startPlankOnDisplay());
    // SIGSTOP cannot be caught. The stopped process keeps its bus connection open and therefore
    // still owns the name.
    ASSERT_EQ(::kill(oldPid, SIGSTOP), 0);
    EXPECT_EQ(QVPlankRestart::restart(error, 1s), Result::failed);
    EXPECT_NE(error.find("left running rather than killed"), std::string::npos) << error;
    // 'T' is the state of a stopped process; a killed child that nobody has waited for would show
    // 'Z'.
    EXPECT_EQ(factsOf(oldPid).state, 'T') << "Plank was ended";
    EXPECT_EQ(session.ownerName(), oldName) << "a second Plank was started";
    ::kill(oldPid, SIGCONT);
}

}  // namespace
