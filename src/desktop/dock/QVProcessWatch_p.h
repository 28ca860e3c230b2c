#pragma once
// Internal: watching a process that is not our child, so cannot be waited for, until it
// ends. A pidfd keeps naming the one process even once its number is reused.

#include "platform/foundation/FileDescriptor.h"

#include <chrono>
#include <sys/types.h>

namespace QVPlankRestart::detail {

class ProcessWatch {
public:
    // Watches `pid` from now on; a process that is already gone counts as ended.
    explicit ProcessWatch(pid_t pid);

    pid_t pid() const { return pid_; }
    // True once the process has ended (a zombie counts), waiting at most `limit`.
    bool waitForEnd(std::chrono::milliseconds limit) const;
    bool hasEnded() const { return waitForEnd(std::chrono::milliseconds(0)); }

private:
    pid_t pid_;
    FileDescriptor pidfd_;  // invalid on kernels without pidfds: /proc is read instead
    bool goneAtStart_ = false;
};

}  // namespace QVPlankRestart::detail
