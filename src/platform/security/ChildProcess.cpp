#include "platform/security/ChildProcess_p.h"

#include "platform/foundation/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace polkit {
namespace {

// Everything the child needs, made before fork: after it only async-signal-safe
// calls are allowed.
struct ChildPlan {
    std::vector<char*> argv;
    int standardStreams = -1;  // dup'ed onto 0, 1 and 2 when not -1
    int keptOpen = -1;         // stays open across the exec when not -1
    int execError = -1;        // close-on-exec; receives errno when the exec fails
    int highestDescriptor = 1024;
};

std::vector<char*> argvOf(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int highestDescriptor()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65536;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
}

[[noreturn]] void execChild(const ChildPlan& plan)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaultAction, nullptr);

    if (plan.standardStreams >= 0)
        for (int stream = 0; stream <= 2; ++stream) ::dup2(plan.standardStreams, stream);
    // Nothing of ours may reach the polkit programs or the tool they start.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < plan.highestDescriptor; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (plan.keptOpen >= 0) ::fcntl(plan.keptOpen, F_SETFD, 0);

    ::execv(plan.argv[0], plan.argv.data());
    int error = errno;
    (void)!::write(plan.execError, &error, sizeof error);
    ::_exit(127);
}

// Forks and execs; false when either failed (the child is then reaped).
bool spawn(ChildPlan& plan, pid_t& child)
{
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    FileDescriptor errorRead(errorPipe[0]);
    FileDescriptor errorWrite(errorPipe[1]);
    plan.execError = errorWrite.get();
    plan.highestDescriptor = highestDescriptor();

    child = ::fork();
    if (child < 0) return false;
    if (child == 0) execChild(plan);
    errorWrite.reset();

    int error = 0;
    ssize_t got;
    do got = ::read(errorRead.get(), &error, sizeof error);
    while (got < 0 && errno == EINTR);
    if (got == 0) return true;  // closed by a successful exec
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    return false;
}

std::optional<int> waitForExit(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The kernel's name of a running program (what exec set, at most 15 bytes).
std::string programName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool hasEnded(pid_t child)
{
    int status = 0;
    pid_t reaped;
    do reaped = ::waitpid(child, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    return reaped == child || reaped < 0;
}

void pause(long milliseconds)
{
    timespec interval{0, milliseconds * 1000000L};
    ::nanosleep(&interval, nullptr);
}

}  // namespace

std::optional<int> runAndWait(const std::vector<std::string>& arguments, StandardStreams streams)
{
    FileDescriptor devNull;
    if (streams == StandardStreams::Silenced) {
        devNull = FileDescriptor(::open("/dev/null", O_RDWR | O_CLOEXEC));
        if (!devNull) return std::nullopt;
    }
    ChildPlan plan;
    plan.argv = argvOf(arguments);
    plan.standardStreams = devNull.get();
    pid_t child = -1;
    if (!spawn(plan, child)) return std::nullopt;
    return waitForExit(child);
}

bool startUntilReplaced(const std::vector<std::string>& arguments, const std::string& launcherName)
{
    int notifyPipe[2];
    if (::pipe2(notifyPipe, O_CLOEXEC) != 0) return false;
    FileDescriptor notifyRead(notifyPipe[0]);
    FileDescriptor notifyWrite(notifyPipe[1]);
    ChildPlan plan;
    plan.argv = argvOf(arguments);
    plan.keptOpen = notifyWrite.get();
    pid_t child = -1;
    if (!spawn(plan, child)) return false;
    notifyWrite.reset();

    // The launcher may ask the user first; its parent must live on until it decided,
    // because polkit authorises the parent of pkexec. It has replaced itself once its
    // name is no longer the launcher's, but this process's own name, which the child
    // keeps until its first exec is done, may be the tool's as well: a name other than
    // the launcher's counts once the launcher was seen, or once the descriptor, which
    // the launcher closes only on its final exec or at its end, is closed. The launcher
    // may be through before this process looks even once.
    bool launcherSeen = false;
    bool closed = false;
    for (;;) {
        if (hasEnded(child)) return false;
        const bool launcher = programName(child) == launcherName;
        if (!launcher && (launcherSeen || closed)) return true;
        launcherSeen = launcherSeen || launcher;
        if (closed) {
            pause(1);
            continue;
        }
        pollfd wake{notifyRead.get(), POLLIN, 0};
        if (::poll(&wake, 1, 100) > 0) {
            char byte;
            closed = ::read(notifyRead.get(), &byte, 1) == 0;
        }
    }
}

bool hasControllingTerminal()
{
    FileDescriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    return static_cast<bool>(terminal);
}

}  // namespace polkit
