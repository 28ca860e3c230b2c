/*
 * Starts child processes and bounds the waits for their output and their end. runCommand() and
 * ChildProcess both start a process through spawn(), where pid 0 means a failed start, and collect
 * its wait status through waitFor(). ChildProcess keeps only pid_, and 0 there means nothing is
 * left to signal or reap. waitpid works for our own children alone, so waitUntilGone() and
 * endProcess() watch other processes through a pidfd.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// The pointers lead into `words`, which must stay alive and unchanged until the spawn is done; the
// closing null ends the list, as exec requires.
std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `arguments` (looked up in PATH) with standard output into `outputFd` and
// standard error into `errorFd`.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int outputFd, int errorFd,
            int passedFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // dup2 clears close-on-exec on the new descriptor, so 0 to 3 survive the exec while the
    // O_CLOEXEC originals close.
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    // Moved above 3 first: a dup2 onto itself would keep it close-on-exec.
    const int passed = passedFd >= 0 ? ::fcntl(passedFd, F_DUPFD_CLOEXEC, 10) : -1;
    if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv = pointersTo(arguments), envp = pointersTo(environment);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and leaves errno out of it.
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (passed >= 0) ::close(passed);
    return error == 0 ? pid : 0;
}

int statusOf(int waitStatus)
{
    // As shells count: a child ended by SIGKILL (9) gives 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Waits for `pid` until `limit`; its wait status, or nothing when it still runs.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        // No status can therefore also mean that there is no such child to wait for; only an
        // interrupted call is tried again.
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (Clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& entry : overrides) {
        const std::string name = entry.substr(0, entry.find('='));
        // Comparing up to and including "=" keeps longer names: "PATH=/x" removes "PATH=..." but
        // not "PATHEXT=...". Of two overrides for one name, the later wins.
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (entry.find('=') != std::string::npos) result.push_back(entry);
    }
    return result;
}

CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit, bool withErrors)
{
    CommandResult result;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return result;
    const int errors = withErrors ? ends[1] : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = spawn(arguments, environment, ends[1], errors, -1);
    // With errors included, `errors` is ends[1] itself and must be closed only once. The parent
    // has to give up its write end, or the read below would never report the end of output.
    if (!withErrors) ::close(errors);
    ::close(ends[1]);
    if (!pid) {
        ::close(ends[0]);
        result.output = "cannot start " + arguments.at(0);
        return result;
    }
    // The loop ends when the last holder of the write end closes it, so a background process that
    // inherited the output keeps it going up to the limit.
    const auto end = Clock::now() + limit;
    bool overLimit = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            overLimit = true;
            break;
        }
        pollfd readable{ends[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) break;
        // Nothing to read yet: a read now would wait past the limit.
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got == 0) break;
        if (got > 0) result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (overLimit) ::kill(pid, SIGKILL);
    // The end of output may come before the end of the process, hence a wait of its own here.
    const std::optional<int> status = waitFor(pid, 5s);
    result.status = overLimit || !status ? -1 : statusOf(*status);
    if (overLimit) result.output += "\n(killed after " + std::to_string(limit.count()) + " ms)";
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& logPath, int passedFd, int outputFd)
{
    // O_APPEND keeps what an earlier process logged, and lets both streams share the file without
    // overwriting each other.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return;
    pid_ = spawn(arguments, environment, outputFd >= 0 ? outputFd : log, log, passedFd);
    ::close(log);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // The old child must end before its pid is overwritten, as nothing else here remembers it.
        // This can block for both of stop()'s waits.
        stop();
        pid_ = other.pid_;
        other.pid_ = 0;
    }
    return *this;
}

bool ChildProcess::isRunning() const
{
    if (pid_ <= 0) return false;
    // waitid with WNOHANG returns 0 for a running child as well; si_pid, zeroed beforehand, tells
    // the two apart.
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be collected by waitForExit() or stop().
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit)
{
    if (pid_ <= 0) return std::nullopt;
    // While the child outlives the limit pid_ stays set, so a later call can still wait for it or
    // end it.
    const std::optional<int> status = waitFor(pid_, limit);
    // Gone either way once waitpid has nothing more to say about it.
    if (status || ::waitpid(pid_, nullptr, WNOHANG) < 0) pid_ = 0;
    return status;
}

std::optional<int> ChildProcess::signalAndWait(int signal, std::chrono::milliseconds limit)
{
    if (pid_ <= 0) return std::nullopt;
    ::kill(pid_, signal);
    return waitForExit(limit);
}

int ChildProcess::stop()
{
    if (pid_ <= 0) return -1;
    std::optional<int> status = signalAndWait(SIGTERM, 5s);
    // Having no status while pid_ is set means that SIGTERM was not enough within 5 s.
    if (!status && pid_ > 0) status = signalAndWait(SIGKILL, 5s);
    pid_ = 0;
    return status ? statusOf(*status) : -1;
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!ready()) {
        // Asked once more, so that a condition met during the last sleep still counts.
        if (Clock::now() > end) return ready();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string startAndReadLine(ChildProcess& child, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, const std::string& logPath)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    child = ChildProcess(arguments, environment, logPath, ends[1]);
    ::close(ends[1]);
    std::string line;
    pollfd readable{ends[0], POLLIN, 0};
    // The 15 s apply to each wait for more data, not to the whole line. A child that dies early
    // closes the pipe, and the read then returns 0.
    while (child.pid() && line.find('\n') == std::string::npos && ::poll(&readable, 1, 15000) > 0) {
        char buffer[256];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    // Text without its newline may be cut short, "1" of "12" say, so it counts as no answer.
    if (line.find('\n') == std::string::npos) return {};
    return line.substr(0, line.find('\n'));
}

bool waitUntilGone(pid_t pid, std::chrono::milliseconds limit)
{
    const int pidfd = pidfdOpen(pid);
    // ESRCH means the process had already gone; other errors prove nothing and give false.
    if (pidfd < 0) return errno == ESRCH;
    pollfd ended{pidfd, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, static_cast<int>(limit.count())) > 0;
    ::close(pidfd);
    return gone;
}

void endProcess(pid_t pid)
{
    // kill() with 0 would signal the test's own process group, and with -1 every process it may
    // signal.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (waitUntilGone(pid, 5s)) return;
    ::kill(pid, SIGKILL);
    waitUntilGone(pid, 5s);
}
