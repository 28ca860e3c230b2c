#include "platform/foundation/NSProcess.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

uid_t NSEffectiveUserID()
{
    return ::geteuid();
}

int NSRunShellCommand(const std::string& commandLine)
{
    // The shell is the interface asked for: the command lines are fixed constants of
    // the callers, never built from input.
    return std::system(commandLine.c_str());  // NOLINT(cert-env33-c)
}

std::string NSExecutablePath()
{
    // readlink does not say whether it truncated: grow until the answer fits.
    for (std::size_t size = 256; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    }
    return {};
}
