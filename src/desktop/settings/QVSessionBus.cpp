/*
 * Opens a synchronous connection to the bus named in DBUS_SESSION_BUS_ADDRESS and shuts it down
 * again. The address is checked before GIO sees it, and a refusal there or a failed connection
 * both come back as null with the reason in `error`. QVCloseSessionBus is run by the handle's
 * deleter.
 */
#include "desktop/settings/QVSessionBus_p.h"

#include <cstdlib>
#include <string_view>

std::string QVSessionBusAddressProblem()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return "no session bus: DBUS_SESSION_BUS_ADDRESS is not set";
    // An address lists alternatives separated by ';': none of them may autolaunch.
    std::string_view rest(address);
    while (!rest.empty()) {
        // For "unix:path=/a;autolaunch:" the first pass checks "unix:path=/a" and the second
        // "autolaunch:", which refuses the whole address. Without a ';' the npos length takes all
        // that is left.
        const std::size_t end = rest.find(';');
        const std::string_view one = rest.substr(0, end);
        if (one.starts_with("autolaunch:"))
            return "no session bus: DBUS_SESSION_BUS_ADDRESS asks for an autolaunched bus, which is not started";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return {};
}

QVSessionBus QVOpenSessionBus(std::string& error)
{
    error = QVSessionBusAddressProblem();
    if (!error.empty()) return nullptr;
    GError* raw = nullptr;
    // The message bus flag has GIO say Hello to the bus, which gives the connection the unique
    // name it needs before it may send calls.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    QVSessionBus connection(
        g_dbus_connection_new_for_address_sync(std::getenv("DBUS_SESSION_BUS_ADDRESS"), flags, nullptr, nullptr, &raw));
    const QVGError failed(raw);
    if (!connection) {
        error = std::string("cannot reach the session bus: ") + (failed ? failed->message : "unknown error");
        return nullptr;
    }
    // Losing the bus must not end the whole process.
    g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
    return connection;
}

void QVCloseSessionBus(GDBusConnection* connection)
{
    if (!connection) return;
    // Flushing comes first, so that queued messages are out before the close. The reference stays
    // with the caller to release.
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
}
