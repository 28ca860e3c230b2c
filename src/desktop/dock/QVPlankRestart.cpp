#include "desktop/dock/QVPlankRestart.h"

#include "desktop/dock/QVDetachedStart_p.h"
#include "desktop/dock/QVPlankBus_p.h"
#include "desktop/dock/QVProcessWatch_p.h"
#include "desktop/settings/QVSessionBus_p.h"

namespace QVPlankRestart {
namespace {

using namespace detail;
using std::chrono::milliseconds;

constexpr std::string_view kProgram = "plank";
constexpr milliseconds kOwnerPoll{5};

std::string inWords(milliseconds timeout) { return std::to_string(timeout.count()) + " ms"; }

// The running Plank, made sure of: its pidfd was opened while its connection still
// held the name, so the watch is on that very process and not on a later one that got
// its number.
bool findRunning(GDBusConnection* bus, std::string& owner, std::optional<ProcessWatch>& watch, Result& result,
                 std::string& error)
{
    result = Result::failed;
    switch (nameOwner(bus, kBusName, owner, error)) {
    case Owner::none: result = Result::notRunning; return false;
    case Owner::failed: return false;
    case Owner::found: break;
    }
    pid_t pid = 0;
    if (!processOf(bus, owner, pid, error)) return false;
    watch.emplace(pid);
    std::string ownerNow;
    const Owner again = nameOwner(bus, kBusName, ownerNow, error);
    if (again == Owner::found && ownerNow == owner) return true;
    if (again != Owner::failed) error = "Plank quit or was replaced while it was being restarted; nothing was started";
    return false;
}

bool quit(GDBusConnection* bus, const std::string& owner, const ProcessWatch& old, milliseconds timeout,
          std::string& error)
{
    const std::string who = "Plank (pid " + std::to_string(old.pid()) + ")";
    std::string answer;
    switch (askToQuit(bus, owner, static_cast<int>(timeout.count()), answer)) {
    case QuitAnswer::accepted: break;
    case QuitAnswer::timedOut:
        error = who + " did not answer the request to quit within " + inWords(timeout) +
                "; it was left running rather than killed";
        return false;
    case QuitAnswer::refused:
        error = who + " refused the request to quit (" + answer + "); it was left running";
        return false;
    }
    if (old.waitForEnd(timeout)) return true;
    error = who + " did not quit within " + inWords(timeout) +
            " of accepting the request; it was left running rather than killed, and no new Plank was started";
    return false;
}

// A GApplication takes its name early in its start; a Plank that ends first (no
// display, another one came up meanwhile) would otherwise be waited for in vain.
bool waitForNewOwner(GDBusConnection* bus, const ProcessWatch& started, milliseconds timeout, std::string& error)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::string owner;
        switch (nameOwner(bus, kBusName, owner, error)) {
        case Owner::found: return true;
        case Owner::failed: return false;
        case Owner::none: break;
        }
        if (started.hasEnded()) {
            if (nameOwner(bus, kBusName, owner, error) == Owner::found) return true;
            error = "the new Plank (pid " + std::to_string(started.pid()) +
                    ") ended before it took its name on the session bus; the user has no dock now";
            return false;
        }
        if (std::chrono::steady_clock::now() >= end) {
            error = "the new Plank (pid " + std::to_string(started.pid()) +
                    ") did not take its name on the session bus within " + inWords(timeout);
            return false;
        }
        started.waitForEnd(kOwnerPoll);
    }
}

}  // namespace

// `timeout` bounds each wait on its own: the old Plank's answer and its end, and the
// new one's taking of the name.
Result restart(std::string& error, milliseconds timeout)
{
    error.clear();
    QVSessionBus bus = QVOpenSessionBus(error);
    if (!bus) return Result::failed;
    std::string owner;
    std::optional<ProcessWatch> old;
    Result result = Result::failed;
    if (!findRunning(bus.get(), owner, old, result, error)) return result;

    // Looked up before Plank is asked to go: without it the user would be left with no dock.
    const std::string program = findOnPath(kProgram);
    if (program.empty()) {
        error = "Plank is running but `plank` is not on PATH, so it could not be started again; it was left running";
        return Result::failed;
    }
    if (!quit(bus.get(), owner, *old, timeout, error)) return Result::failed;
    std::optional<ProcessWatch> started = startDetached(program, error);
    if (!started) return Result::failed;
    return waitForNewOwner(bus.get(), *started, timeout, error) ? Result::restarted : Result::failed;
}

}  // namespace QVPlankRestart
