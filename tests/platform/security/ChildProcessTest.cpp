// Starting a launcher that replaces itself: the start is seen however quickly the
// launcher execs its program, and a launcher that gives up is reaped.
#include "platform/security/ChildProcess_p.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Children of this process that run `name`; the launcher's program is never waited
// for by the code under test, so the test ends it.
std::vector<pid_t> ownChildrenNamed(const std::string& name)
{
    std::vector<pid_t> found;
    DIR* list = ::opendir("/proc");
    while (dirent* entry = list ? ::readdir(list) : nullptr) {
        pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream status("/proc/" + std::string(entry->d_name) + "/status");
        std::string line, comm;
        bool ours = false;
        while (std::getline(status, line)) {
            if (line.rfind("Name:\t", 0) == 0) comm = line.substr(6);
            if (line.rfind("PPid:", 0) == 0) ours = std::atoi(line.c_str() + 5) == ::getpid();
        }
        if (ours && comm == name) found.push_back(pid);
    }
    if (list) ::closedir(list);
    return found;
}

void endOwnChildrenNamed(const std::string& name)
{
    for (pid_t pid : ownChildrenNamed(name)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// This thread, and every child it starts, on one CPU beside a thread that keeps it
// busy: a busy machine, where a process that looks every millisecond may not get
// to look for a while.
class OneBusyCPU {
public:
    OneBusyCPU()
    {
        ::sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(::sched_getcpu(), &one);
        ::sched_setaffinity(0, sizeof one, &one);
        hog_ = std::thread([this] {
            while (!stop_.load(std::memory_order_relaxed)) {}
        });
    }
    ~OneBusyCPU()
    {
        stop_ = true;
        hog_.join();
        ::sched_setaffinity(0, sizeof saved_, &saved_);
    }

private:
    cpu_set_t saved_{};
    std::atomic<bool> stop_{false};
    std::thread hog_;
};

TEST(ChildProcessTest, ALauncherThatExecsAtOnceIsSeenToHaveStartedItsProgram)
{
    // The launcher replaces itself within a fraction of a millisecond, often before
    // this process gets to read its name; sleep would end (a false start) after 5 s.
    OneBusyCPU busy;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(polkit::startUntilReplaced({QV_QUICK_EXEC, "/bin/sleep", "5"}, "qv_quick_exec"));
        EXPECT_EQ(ownChildrenNamed("sleep").size(), 1u);
        endOwnChildrenNamed("sleep");
    }
}

TEST(ChildProcessTest, ALauncherThatKeepsTheDescriptorIsStillSeenToExec)
{
    // sh hands its open descriptors on to the program it execs; it is seen by its name.
    EXPECT_TRUE(polkit::startUntilReplaced({"/bin/sh", "-c", "sleep 0.2; exec sleep 20"}, "sh"));
    EXPECT_EQ(ownChildrenNamed("sleep").size(), 1u);
    endOwnChildrenNamed("sleep");
}

TEST(ChildProcessTest, ALauncherThatEndsIsAFailedStartAndIsReaped)
{
    struct Launcher {
        const char* path;
        const char* name;
    };
    for (Launcher launcher : {Launcher{"/bin/false", "false"}, Launcher{"/bin/true", "true"},
                              Launcher{"/nonexistent/launcher", "launcher"}}) {
        SCOPED_TRACE(launcher.path);
        EXPECT_FALSE(polkit::startUntilReplaced({launcher.path}, launcher.name));
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
    }
}

}  // namespace
