#pragma once
// Internal: a connection of our own to the user's session bus, never an autolaunched
// one. GIO, asked for the session bus without an address, would start a bus of its own
// through dbus-launch: a bus nobody else listens on, left running after we end.

#include <gio/gio.h>

#include <memory>
#include <string>

struct QVGObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using QVGObject = std::unique_ptr<T, QVGObjectUnref>;

struct QVGErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using QVGError = std::unique_ptr<GError, QVGErrorFree>;

struct QVGVariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using QVGVariant = std::unique_ptr<GVariant, QVGVariantUnref>;

// Sends what is queued and closes the connection.
void QVCloseSessionBus(GDBusConnection* connection);
struct QVSessionBusClose {
    void operator()(GDBusConnection* connection) const
    {
        QVCloseSessionBus(connection);
        g_object_unref(connection);
    }
};
using QVSessionBus = std::unique_ptr<GDBusConnection, QVSessionBusClose>;

// Empty when $DBUS_SESSION_BUS_ADDRESS names a bus we may connect to; else why not.
std::string QVSessionBusAddressProblem();
// A new private connection to that bus (so a test's bus is never mixed with a cached
// one), flushed and closed when the handle goes; null with `error` in words.
QVSessionBus QVOpenSessionBus(std::string& error);
