/*
 * Handles SIGTERM by ending the process inside the handler, and passes SIGUSR1 to the Qt event
 * loop through a pipe. The handler writes one byte, the socket notifier sees the read end become
 * readable, and drain empties it and emits raised.
 */
#include "dock/DockSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t userSignalWriteEnd = -1;

extern "C" void exitAtOnce(int) { _exit(0); }

extern "C" void wakeEventLoop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; losing this one is harmless.
    [[maybe_unused]] const ssize_t n = ::write(userSignalWriteEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

void installImmediateExitOnSIGTERM()
{
    struct sigaction action {};
    action.sa_handler = exitAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

UserSignalNotifier::UserSignalNotifier(QObject* parent) : QObject(parent)
{
    int ends[2];
    // Non-blocking ends keep the handler from hanging on a full pipe and let drain stop at an
    // empty one.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    userSignalWriteEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UserSignalNotifier::drain);
    struct sigaction action {};
    action.sa_handler = wakeEventLoop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

UserSignalNotifier::~UserSignalNotifier()
{
    // The signal is ignored before the pipe closes, so no later handler call uses a closed
    // descriptor.
    if (readEnd_ < 0) return;
    (void)signal(SIGUSR1, SIG_IGN);
    ::close(userSignalWriteEnd);
    userSignalWriteEnd = -1;
    ::close(readEnd_);
}

void UserSignalNotifier::drain()
{
    // Signals waiting together give one raised.
    char bytes[64];
    bool any = false;
    while (::read(readEnd_, bytes, sizeof bytes) > 0) any = true;
    if (any) emit raised();
}
