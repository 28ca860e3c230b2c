#include "desktop/dock/QVProcessWatch_p.h"

#include <cerrno>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace QVPlankRestart::detail {
namespace {

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Without a pidfd: the process has ended when /proc no longer lists it, or lists it
// as a zombie that its parent has not reaped yet.
bool endedByProc(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto afterName = line.rfind(')');
    return afterName == std::string::npos || line.compare(afterName, 3, ") Z") == 0 ||
           line.compare(afterName, 3, ") X") == 0;
}

}  // namespace

ProcessWatch::ProcessWatch(pid_t pid) : pid_(pid), pidfd_(pidfdOpen(pid))
{
    if (!pidfd_) goneAtStart_ = errno == ESRCH || endedByProc(pid);
}

bool ProcessWatch::waitForEnd(std::chrono::milliseconds limit) const
{
    if (goneAtStart_) return true;
    if (pidfd_) {
        // A pidfd becomes readable when the process exits, before anyone reaps it.
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            using std::chrono::duration_cast, std::chrono::milliseconds;
            const auto left = duration_cast<milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ended{pidfd_.get(), POLLIN, 0};
            const int ready = ::poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!endedByProc(pid_)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace QVPlankRestart::detail
