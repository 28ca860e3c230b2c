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
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
