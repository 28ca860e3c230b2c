#include "platform/foundation/NSLog.h"

#include <cstdio>
#include <string>
#include <syslog.h>

void NSLog(std::string_view message)
{
    std::string line(message);
    // The text is data, never a format: "%s".
    ::syslog(LOG_NOTICE, "%s", line.c_str());
    line.push_back('\n');
    // One write, so lines of concurrent writers do not interleave.
    // A log line that cannot be written has nowhere else to go: the results are dropped.
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
    (void)std::fflush(stderr);
}
