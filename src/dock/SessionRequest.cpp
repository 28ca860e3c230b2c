#include "dock/SessionRequest.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kEditorRequest[] = "editor\n";

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Keeps SIGPIPE of a write to a FIFO whose reader has just gone from ending the
// process: the signal is held for the scope and a pending one is taken away.
class HeldSIGPIPE {
public:
    HeldSIGPIPE()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    HeldSIGPIPE(const HeldSIGPIPE&) = delete;
    HeldSIGPIPE& operator=(const HeldSIGPIPE&) = delete;
    ~HeldSIGPIPE()
    {
        const timespec none{};
        while (::sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {}
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipe_;
    sigset_t previous_;
};

}  // namespace

SessionRequestResult requestEditorFromSession(const std::string& fifoPath)
{
    if (fifoPath.empty() || fifoPath.front() != '/') return SessionRequestResult::missing;
    // O_PATH opens nothing for reading or writing: a device is not touched and a FIFO
    // does not wait. The object checked is the object then opened, through /proc.
    const Descriptor path(::open(fifoPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (path.get() < 0) return errno == ENOENT || errno == ENOTDIR ? SessionRequestResult::missing
                                                                    : SessionRequestResult::failed;
    struct stat info {};
    if (::fstat(path.get(), &info) != 0) return SessionRequestResult::failed;
    if (!S_ISFIFO(info.st_mode)) return SessionRequestResult::notAFifo;
    if (info.st_uid != ::geteuid()) return SessionRequestResult::notOwned;

    const std::string reopened = "/proc/self/fd/" + std::to_string(path.get());
    const Descriptor fifo(::open(reopened.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fifo.get() < 0) return errno == ENXIO ? SessionRequestResult::noSession : SessionRequestResult::failed;
    // A line shorter than PIPE_BUF goes in whole or not at all.
    const HeldSIGPIPE held;
    for (;;) {
        const ssize_t n = ::write(fifo.get(), kEditorRequest, sizeof kEditorRequest - 1);
        if (n == static_cast<ssize_t>(sizeof kEditorRequest - 1)) return SessionRequestResult::sent;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return SessionRequestResult::busy;
        if (n < 0 && errno == EPIPE) return SessionRequestResult::noSession;
        return SessionRequestResult::failed;
    }
}
