/*
 * Appends a timestamped line to an already existing trace file for each reported step. The first
 * step settles whether tracing is on, and later steps reuse that descriptor or -1; when it is off,
 * a step returns before reading the clock or the program name.
 */
#include "platform/foundation/StepTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTraceVariable = "QV_STEP_TRACE";

// Opened once; -1 when tracing is off. The descriptor lives to the end of the process.
int traceDescriptor()
{
    static const int descriptor = [] {
        const char* path = std::getenv(kTraceVariable);
        if (!path || !*path) return -1;
        // O_NONBLOCK matters before the type check below: opening a FIFO that has no reader fails
        // at once instead of hanging the program.
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return -1;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }();
    return descriptor;
}

const char* programName()
{
    static char name[32] = {};
    if (!name[0]) {
        const int fd = ::open("/proc/self/comm", O_RDONLY | O_CLOEXEC);
        // Reading one byte less than the array keeps a terminating zero; "cat\n" gives length 4,
        // and the loop below trims it to 3.
        ssize_t length = fd >= 0 ? ::read(fd, name, sizeof name - 1) : -1;
        if (fd >= 0) ::close(fd);
        while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == ' ')) name[--length] = '\0';
        if (length <= 0) std::strcpy(name, "unknown");
    }
    return name;
}

}  // namespace

void traceStep(const char* step)
{
    const int fd = traceDescriptor();
    if (fd < 0) return;
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[160];
    // Seconds are widened before multiplying: 5 s and 20 ns print as 5000000020.
    const int length = std::snprintf(line, sizeof line, "%lld %d %s %s\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                     static_cast<int>(::getpid()), programName(), step);
    // One write with O_APPEND: lines of several processes do not interleave.
    if (length > 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<std::size_t>(length));
    }
}

void traceStepOnce(bool& once, const char* step)
{
    if (once) return;
    // Set even when tracing is off.
    once = true;
    traceStep(step);
}
