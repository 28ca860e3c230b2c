#include "desktop/dock/QVDetachedStart_p.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace QVPlankRestart::detail {
namespace {

// Everything the two forked processes need, made before the first fork: after it
// only async-signal-safe calls are allowed, since GIO's threads may hold locks.
struct StartPlan {
    const char* path = nullptr;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    int devNull = -1;
    int pidWrite = -1;    // the intermediate process sends the grandchild's pid here
    int goRead = -1;      // reaches its end when the intermediate process may go
    int goWrite = -1;     // ours: the intermediate process closes its copy first
    int errorWrite = -1;  // close-on-exec; receives errno when the exec fails
    int highestDescriptor = 1024;
};

int highestDescriptor()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65536;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
}

// Signals we ignore or block (a GUI ignores SIGPIPE) must not stay so for the dock.
void resetSignals()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &defaultAction, nullptr);
}

[[noreturn]] void execProgram(const StartPlan& plan)
{
    for (int stream = 0; stream <= 2; ++stream) {
        if (plan.devNull == stream) ::fcntl(stream, F_SETFD, 0);
        else ::dup2(plan.devNull, stream);
    }
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < plan.highestDescriptor; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::execve(plan.path, plan.argv, plan.envp);
    const int error = errno;
    (void)!::write(plan.errorWrite, &error, sizeof error);
    ::_exit(127);
}

// The intermediate process: leaves our session, forks the program and stays until we
// have a pidfd on it, so that its pid cannot be reused before then.
[[noreturn]] void detachAndStart(const StartPlan& plan)
{
    ::close(plan.goWrite);
    resetSignals();
    ::setsid();
    // Not holding the caller's folder busy (an unmount, a removed temp folder).
    if (::chdir("/") != 0) ::_exit(126);
    const pid_t program = ::fork();
    if (program == 0) execProgram(plan);
    const int report = program > 0 ? program : -errno;
    (void)!::write(plan.pidWrite, &report, sizeof report);
    char byte;
    while (::read(plan.goRead, &byte, 1) < 0 && errno == EINTR) {}
    ::_exit(0);
}

// Reads one int; false when the writer ended first.
bool readInt(int fd, int& value)
{
    ssize_t got;
    do got = ::read(fd, &value, sizeof value);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof value);
}

bool makePipe(FileDescriptor& readEnd, FileDescriptor& writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd = FileDescriptor(ends[0]);
    writeEnd = FileDescriptor(ends[1]);
    return true;
}

}  // namespace

std::string findOnPath(std::string_view program)
{
    std::string folders;
    if (const char* path = ::getenv("PATH")) {
        folders = path;
    } else {
        folders.resize(::confstr(_CS_PATH, nullptr, 0));
        ::confstr(_CS_PATH, folders.data(), folders.size());
        folders.resize(std::strlen(folders.c_str()));
    }
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/') continue;
        const std::string candidate = folder + "/" + std::string(program);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::optional<ProcessWatch> startDetached(const std::string& path, std::string& error)
{
    FileDescriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    FileDescriptor pidRead, pidWrite, goRead, goWrite, errorRead, errorWrite;
    if (!devNull || !makePipe(pidRead, pidWrite) || !makePipe(goRead, goWrite) || !makePipe(errorRead, errorWrite)) {
        error = "cannot start " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    std::vector<char*> argv = {name.data(), nullptr};
    StartPlan plan{path.c_str(), argv.data(), environ, devNull.get(), pidWrite.get(), goRead.get(), goWrite.get(),
                   errorWrite.get(), highestDescriptor()};

    const pid_t intermediate = ::fork();
    if (intermediate < 0) {
        error = "cannot start " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (intermediate == 0) detachAndStart(plan);
    pidWrite.reset();
    goRead.reset();
    errorWrite.reset();

    int program = 0;
    const bool reported = readInt(pidRead.get(), program);
    std::optional<ProcessWatch> watch;
    if (reported && program > 0) watch.emplace(program);
    goWrite.reset();
    while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {}

    int execError = 0;
    if (!reported || program <= 0) {
        error = "cannot start " + path + ": " + std::strerror(reported ? -program : ECHILD);
        return std::nullopt;
    }
    if (readInt(errorRead.get(), execError)) {
        error = "cannot start " + path + ": " + std::strerror(execError);
        return std::nullopt;
    }
    return watch;
}

}  // namespace QVPlankRestart::detail
