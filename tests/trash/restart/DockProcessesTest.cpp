// The Dock restart as the editor runs it outside a view, where it sees every process
// of the machine. It may end only the Docks of the user who asked (PKEXEC_UID) and of
// the superuser, must start the project's own `open` by its full path, never one the
// caller's PATH offers, and says so when the start failed. Each scenario runs as the
// superuser of a pid space and a /proc of its own, so that no other Dock on this
// machine is reached.
#include "trash/DockProcesses_p.h"
#include "trash/QVDockTarget.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t kCaller = 64001;
constexpr uid_t kOtherUser = 64002;

struct Sleeper {
    const char* name;  // the process's name, as killall would match it
    uid_t user;
    bool ended;        // what the restart must do to it
};
const Sleeper kSleepers[] = {
    {"Dock", 0, true},             // the superuser's: the Dock the privileged editor started
    {"Dock", kCaller, true},       // the caller's
    {"Dock", kOtherUser, false},   // another user's, inside that user's view
    {"Docker", kCaller, false},    // not a Dock
    {"dock", 0, false},
};

// A child that takes `name` and `user`, says so, and sleeps until a signal.
pid_t startSleeper(const Sleeper& sleeper)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        if (::setresgid(sleeper.user, sleeper.user, sleeper.user) != 0 ||
            ::setresuid(sleeper.user, sleeper.user, sleeper.user) != 0)
            ::_exit(3);
        ::prctl(PR_SET_NAME, sleeper.name);
        (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return started ? child : -1;
}

// Runs `scenario` as pid 1 of a new pid space with its own /proc; its lines of
// report, or "no namespace" when none could be made.
std::string inPrivatePidSpace(const std::function<std::string()>& scenario)
{
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t outer = ::fork();
    if (outer == 0) {
        ::close(out[0]);
        if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0) {
            (void)!::write(out[1], "no namespace", 12);
            ::_exit(0);
        }
        const pid_t first = ::fork();
        if (first == 0) {
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                (void)!::write(out[1], "no namespace", 12);
                ::_exit(0);
            }
            const std::string report = scenario();
            (void)!::write(out[1], report.data(), report.size());
            ::_exit(0);
        }
        ::close(out[1]);
        ::waitpid(first, nullptr, 0);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, got);
    ::close(out[0]);
    ::waitpid(outer, nullptr, 0);
    return report;
}

class DockProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser: the Docks belong to several users";
        // A folder on PATH with an `open` of the caller's, which leaves a marker if run.
        ::chmod(folder.path().c_str(), 0755);
        writeText(folder / "bin/open", "#!/bin/sh\necho ran > " + folder / "marker" + "\n");
        ::chmod((folder / "bin/open").c_str(), 0755);
    }
    TemporaryFolder folder{"/tmp"};
};

TEST_F(DockProcessesTest, ARestartEndsOnlyTheCallersAndTheSuperusersDocksAndRunsNoOpenFromPath)
{
    const std::string report = inPrivatePidSpace([&] {
        ::setenv("PKEXEC_UID", std::to_string(kCaller).c_str(), 1);
        ::setenv("PATH", (folder / "bin:/usr/bin:/bin").c_str(), 1);
        std::vector<pid_t> sleepers;
        for (const Sleeper& sleeper : kSleepers) sleepers.push_back(startSleeper(sleeper));
        QVDockTarget target;
        target.restartNecessaryServices();
        std::ostringstream out;
        out << "notice " << target.takeNotice() << "\n";
        ::usleep(300000);
        for (std::size_t index = 0; index < sleepers.size(); ++index) {
            int status = 0;
            const bool ended = sleepers[index] > 0 && ::waitpid(sleepers[index], &status, WNOHANG) == sleepers[index];
            out << kSleepers[index].name << " " << kSleepers[index].user << (ended ? " ended" : " running") << "\n";
            if (!ended && sleepers[index] > 0) {
                ::kill(sleepers[index], SIGKILL);
                ::waitpid(sleepers[index], nullptr, 0);
            }
        }
        return out.str();
    });
    if (report == "no namespace") GTEST_SKIP() << "no private pid space here";
    for (const Sleeper& sleeper : kSleepers) {
        const std::string line =
            std::string(sleeper.name) + " " + std::to_string(sleeper.user) + (sleeper.ended ? " ended" : " running");
        EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\n" << report;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "marker")) << "the caller's open ran as the superuser";
    // No `open` beside this test program: the start fails, and says so.
    EXPECT_NE(report.find("notice The Dock could not be started again ("), std::string::npos) << report;
}

TEST(DockOpenPathTest, TheInstalledEditorRunsTheInstalledOpenAndAnyOtherTheOneBesideIt)
{
    struct Case {
        const char* executable;
        const char* open;
    };
    for (const Case& each : {Case{"/usr/libexec/trash-editor/trash-editor", "/usr/libexec/trash-editor/bin/open"},
                             Case{"/home/me/build/bin/trash-editor", "/home/me/build/bin/open"},
                             Case{"/tmp/copy/trash-editor", "/tmp/copy/open"}, Case{"trash-editor", ""},
                             Case{"", ""}})
        EXPECT_EQ(QVDockRestart::openBesideExecutable(each.executable, "/usr/libexec/trash-editor/trash-editor",
                                                      "/usr/libexec/trash-editor/bin/open"),
                  each.open)
            << each.executable;
}

TEST(DockCallerTest, PkexecsUserIdIsTheCallerOnlyWhenItIsANumber)
{
    struct Case {
        const char* value;
        uid_t caller;
    };
    const char* saved = std::getenv("PKEXEC_UID");
    const std::string kept = saved ? saved : "";
    for (const Case& each : {Case{"1000", 1000}, Case{"0", 0}, Case{"", ::getuid()}, Case{"10x", ::getuid()},
                             Case{"-1", ::getuid()}, Case{"4294967295", ::getuid()}, Case{" 12", ::getuid()}}) {
        ::setenv("PKEXEC_UID", each.value, 1);
        EXPECT_EQ(QVDockRestart::callerUserID(), each.caller) << each.value;
        EXPECT_TRUE(QVDockRestart::dockOwners().contains(0));
    }
    if (saved) ::setenv("PKEXEC_UID", kept.c_str(), 1);
    else ::unsetenv("PKEXEC_UID");
}

}  // namespace
