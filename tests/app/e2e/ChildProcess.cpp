/*
 * Starts programs with posix_spawnp, gathers their output and turns the way they ended into one
 * number. runCommand reads a child's output through a pipe until it closes and then collects the
 * child, while ChildProcess leaves its child running with output going to a log, and collects it
 * in stop(). Both start through spawn(), where pid 0 means nothing was started, and both wait
 * through waitFor(), which polls against a steady clock.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of `words`, so they hold only while that vector lives
// unchanged; the closing null ends the list for the exec call.
std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `arguments` (looked up in PATH) with standard output and error into `outputFd`.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int outputFd, int passedFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    // Comes after the copies to 1 and 2: were `outputFd` itself 3, this would overwrite it before
    // they were made.
    if (passedFd >= 0) posix_spawn_file_actions_adddup2(&actions, passedFd, 3);
    std::vector<char*> argv = pointersTo(arguments), envp = pointersTo(environment);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

int statusOf(int waitStatus)
{
    // A child ended by SIGKILL (9) gives 128 + 9 = 137, as a shell reports it.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Waits for `pid` until `limit`; its status, or -1 when it still runs.
int waitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return statusOf(status);
        // A pid that cannot be waited for, such as one already collected, also gives -1.
        if (done < 0 && errno != EINTR) return -1;
        if (Clock::now() > end) return -1;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& entry : overrides) {
        const std::string name = entry.substr(0, entry.find('='));
        // Comparing the "=" as well keeps longer names: "HOME=/x" drops "HOME=/root" but not
        // "HOMEDIR=/y". An entry without "=" is all name, so it only removes.
        std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (entry.find('=') != std::string::npos) result.push_back(entry);
    }
    return result;
}

CommandResult runCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit)
{
    CommandResult result;
    int ends[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child, which holds just the copies
    // at 1 and 2. With the parent's write end closed too, the read below can come to an end of
    // file.
    if (::pipe2(ends, O_CLOEXEC) != 0) return result;
    const pid_t pid = spawn(arguments, environment, ends[1], -1);
    ::close(ends[1]);
    if (!pid) {
        ::close(ends[0]);
        result.output = "cannot start " + arguments.at(0);
        return result;
    }
    const auto end = Clock::now() + limit;
    bool overLimit = false;
    for (;;) {
        // Counted from one fixed end, so a child that keeps writing does not renew its time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            overLimit = true;
            break;
        }
        pollfd readable{ends[0], POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got == 0) break;
        if (got > 0) result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    if (overLimit) ::kill(pid, SIGKILL);
    const int status = waitFor(pid, 5s);
    // A killed child would otherwise report 137, like one that died of SIGKILL by itself.
    result.status = overLimit ? -1 : status;
    if (overLimit) result.output += "\n(killed after " + std::to_string(limit.count()) + " ms)";
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::string& logPath, int passedFd)
{
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // `pid_` stays 0, so isRunning() is false and stop() returns -1.
    if (log < 0) return;
    pid_ = spawn(arguments, environment, log, passedFd);
    ::close(log);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        // The child held so far is ended and collected first, or its pid would be lost; this can
        // block for seconds.
        stop();
        pid_ = other.pid_;
        other.pid_ = 0;
    }
    return *this;
}

bool ChildProcess::isRunning() const
{
    if (!pid_) return false;
    // waitid also succeeds when the child still runs, leaving si_pid 0; that zero tells the two
    // cases apart.
    siginfo_t info{};
    // WNOWAIT leaves an ended child to be collected by stop().
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int ChildProcess::stop()
{
    if (!pid_) return -1;
    ::kill(pid_, SIGTERM);
    int status = waitFor(pid_, 5s);
    if (status < 0) {
        ::kill(pid_, SIGKILL);
        status = waitFor(pid_, 5s);
    }
    // Makes a second stop(), such as the destructor's, do nothing instead of signalling a pid the
    // system may have reused.
    pid_ = 0;
    return status;
}

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    // Asked before the clock is read, so `ready` is called at least once even with a limit of
    // zero.
    while (!ready()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}
