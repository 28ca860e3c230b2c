#include "platform/security/PolkitTools_p.h"

#include "platform/security/ChildProcess_p.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace polkit {

OSStatus statusForCheckExit(int exitStatus)
{
    switch (exitStatus) {
    case 0: return errAuthorizationSuccess;
    case 1: return errAuthorizationDenied;
    case 2: return errAuthorizationInteractionNotAllowed;  // a challenge was needed but not allowed or no agent
    case 3: return errAuthorizationCanceled;               // the user dismissed the agent's dialog
    default: return errAuthorizationInternal;              // 126: no polkit service; 127 or a signal: no pkcheck
    }
}

std::optional<unsigned long long> processStartTime(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name (field 2) may hold spaces and parentheses: count from its end.
    std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 22; ++number)
        if (!(fields >> field)) return std::nullopt;
    unsigned long long startTime = 0;
    if (!(fields >> startTime)) return std::nullopt;
    return startTime;
}

OSStatus checkAuthorization(const char* pkcheckPath, const char* actionID, bool allowInteraction)
{
    pid_t self = ::getpid();
    std::optional<unsigned long long> startTime = processStartTime(self);
    if (!startTime) return errAuthorizationInternal;
    std::string subject = std::to_string(self) + "," + std::to_string(*startTime) + "," + std::to_string(::getuid());

    std::vector<std::string> arguments{pkcheckPath, "--action-id", actionID, "--process", subject};
    if (allowInteraction) {
        arguments.emplace_back("--allow-user-interaction");
        // Without a desktop agent, a user at a terminal is asked there; that agent
        // talks to the controlling terminal itself, not through pkcheck's stdio.
        // Without a terminal pkcheck would fail with it instead of saying "no agent".
        if (hasControllingTerminal()) arguments.emplace_back("--enable-internal-agent");
    }
    // pkcheck's own output (result details, "no agent", bus errors) means nothing to
    // the user, who is told by the caller's alert instead.
    std::optional<int> exitStatus = runAndWait(arguments, StandardStreams::Silenced);
    if (!exitStatus) return errAuthorizationInternal;
    return statusForCheckExit(*exitStatus);
}

OSStatus startPrivileged(const char* pkexecPath, const std::string& tool, const std::vector<std::string>& arguments)
{
    // pkexec reads a leading "-" as its own option and looks a relative name up in PATH.
    if (tool.empty() || tool.front() != '/') return errAuthorizationToolExecuteFailure;
    std::vector<std::string> command{pkexecPath, tool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return startUntilReplaced(command, "pkexec") ? errAuthorizationSuccess : errAuthorizationToolExecuteFailure;
}

}  // namespace polkit
