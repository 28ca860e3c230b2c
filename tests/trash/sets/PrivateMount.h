#pragma once
// Runs a piece of a test in a child process with a private mount namespace, so that a
// test can make a folder read-only or pin a file with a bind mount even as root, and
// nothing of it outlives the child.

#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trashtest {

inline constexpr int kNoPrivateMounts = 77;

// The child's exit status, or nullopt when this machine gives no private mount
// namespace (not root, or namespaces disabled).
inline std::optional<int> inPrivateMountNamespace(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoPrivateMounts);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == kNoPrivateMounts) return std::nullopt;
    return WEXITSTATUS(status);
}

inline bool bindReadOnly(const std::string& source, const std::string& target)
{
    return ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace trashtest
