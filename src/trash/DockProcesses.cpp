/*
 * Ends running Docks by walking /proc and starts a new one by spawning `open`. The owner set from
 * dockOwners filters what endDocks may signal; the path from openPath goes into startDock, and its
 * StartOutcome goes through startFailure to become a message or an empty string. No state is kept
 * between calls, and failures travel as empty optionals, empty strings or error numbers.
 */
#include "trash/DockProcesses_p.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/NSProcess.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace QVDockRestart {
namespace {

// The whole text must be decimal digits that fit: "412" gives 412, while "", "-1", "12a" and
// "self" give nothing, which is how endDocks skips /proc entries that are not processes.
std::optional<unsigned long> number(std::string_view text)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string firstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::optional<uid_t> realUserOf(const std::string& process)
{
    std::ifstream status(process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0) {
            // The first of the ids on the line is the real user. For "Uid:", a tab, "1000" and
            // another tab, start is 5 and end is 9, so four characters are parsed.
            const std::size_t start = line.find_first_not_of(" \t", 4);
            const std::size_t end = line.find_first_of(" \t", start);
            if (start == std::string::npos) return std::nullopt;
            if (auto uid = number(std::string_view(line).substr(start, end - start))) return static_cast<uid_t>(*uid);
            return std::nullopt;
        }
    return std::nullopt;
}

}  // namespace

uid_t callerUserID()
{
    // The value just below the largest uid_t is the last one accepted: the largest itself,
    // (uid_t)-1, means "no user" to system calls, and a bigger one would be cut by the cast.
    // Either falls back to getuid.
    const char* caller = std::getenv("PKEXEC_UID");
    if (caller)
        if (auto uid = number(caller); uid && *uid < static_cast<unsigned long>(static_cast<uid_t>(-1)))
            return static_cast<uid_t>(*uid);
    return ::getuid();
}

std::set<uid_t> dockOwners()
{
    return {0, callerUserID()};
}

int endDocks(const std::set<uid_t>& owners)
{
    int ended = 0;
    std::error_code ignored;
    // With the error code passed in, a /proc that cannot be opened gives an empty loop and a count
    // of 0.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const auto pid = number(entry.path().filename().string());
        if (!pid || *pid == static_cast<unsigned long>(::getpid())) continue;
        // Checked after the descriptor is held: what it names cannot change any more.
        FileDescriptor process(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(*pid), 0)));
        if (!process) continue;
        const std::string folder = entry.path().string();
        if (firstLine(folder + "/comm") != kDockProcessName) continue;
        const std::optional<uid_t> user = realUserOf(folder);
        if (!user || !owners.contains(*user)) continue;
        // Counts signals that were accepted, not processes that have exited; nothing here waits
        // for them.
        if (::syscall(SYS_pidfd_send_signal, process.get(), SIGTERM, nullptr, 0) == 0) ++ended;
    }
    return ended;
}

// "/opt/qv/editor" has its last slash at 7, so the first 8 characters are kept and the result is
// "/opt/qv/open". A relative or empty path gives an empty string, which startDock reports as
// ENOENT.
std::string openBesideExecutable(const std::string& executable, const std::string& installedEditor,
                                 const std::string& installedOpen)
{
    if (executable == installedEditor) return installedOpen;
    const std::size_t slash = executable.rfind('/');
    if (executable.empty() || executable.front() != '/' || slash == std::string::npos) return {};
    return executable.substr(0, slash + 1) + "open";
}

std::string openPath()
{
    return openBesideExecutable(NSExecutablePath(), QV_INSTALLED_EDITOR, QV_INSTALLED_OPEN);
}

StartOutcome startDock(const std::string& open)
{
    if (open.empty()) return {-1, ENOENT};
    std::string bundle(kDockBundlePath);
    // posix_spawn wants a null-terminated array of non-const pointers but leaves the strings
    // alone, so the cast is sound.
    std::vector<char*> argv{const_cast<char*>(open.c_str()), bundle.data(), nullptr};
    pid_t child = -1;
    // posix_spawn, not spawnp: the path is used as it is, PATH never looked at.
    if (const int error = ::posix_spawn(&child, open.c_str(), nullptr, nullptr, argv.data(), environ); error != 0)
        return {-1, error};
    int status = 0;
    // A signal can interrupt the wait; without the retry the child would be left unreaped and its
    // status lost.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return {-1, errno};
    // An exit with 1 gives {1, 0}; a child killed by a signal gives {-1, 0}, which startFailure
    // tells from a failed spawn by the zero error.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

std::string startFailure(const std::string& open, const StartOutcome& outcome)
{
    // Status -1 is shared by two kinds of failure, so the error is tested before the status. An
    // empty path with ENOENT is shown under the plain name "open".
    if (outcome.status == 0) return {};
    const std::string shown = open.empty() ? std::string("open") : open;
    std::string cause;
    if (outcome.error != 0) cause = shown + ": " + std::strerror(outcome.error);
    else if (outcome.status > 0) cause = shown + " ended with status " + std::to_string(outcome.status);
    else cause = shown + " did not end normally";
    return "The Dock could not be started again (" + cause + "): it shows the new Trash when it next starts.";
}

}  // namespace QVDockRestart
