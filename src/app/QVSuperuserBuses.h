#pragma once
// The message buses of the editor run as the superuser: none. Its caller's session bus
// and accessibility bus belong to the caller, and every client of the caller could
// call into a root process found there; with no address given, the bus library would
// start a session bus of its own against the caller's display, or connect to one any
// client of that display offers through it, and leave the daemon running. Call before
// the Qt application is made.

// Disables the session bus (DBUS_SESSION_BUS_ADDRESS=disabled:) and removes every
// other variable that names a bus: the accessibility bus, a starter's bus, the system
// bus (the fixed system socket is used).
void QVDisableCallerBuses();

// For the ordinary user's start, which only asks for rights (and shows an alert when
// they are refused): with no session bus named, the bus is disabled rather than
// autolaunched through the display, which would leave a daemon running; a bus that is
// named is the user's own and stays.
void QVAvoidAutolaunchedBus();
