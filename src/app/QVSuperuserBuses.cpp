#include "app/QVSuperuserBuses.h"

#include <cstdlib>
#include <stdlib.h>

namespace {

// With the session bus disabled Qt's accessibility bridge finds no registry and never
// reads the display's AT_SPI_BUS property; an address given here it would use at once.
constexpr const char* kBusVariables[] = {"AT_SPI_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE",
                                         "DBUS_SYSTEM_BUS_ADDRESS", "DBUS_LAUNCHD_SESSION_BUS_SOCKET"};

}  // namespace

void QVDisableCallerBuses()
{
    for (const char* variable : kBusVariables) ::unsetenv(variable);
    // Not unset: without an address the bus library autolaunches one through the display.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void QVAvoidAutolaunchedBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
