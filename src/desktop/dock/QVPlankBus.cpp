/*
 * Asks the bus daemon who owns a name and which process is behind it, and asks an application on
 * the same bus to quit. Every request goes through one blocking helper, and a missing reply
 * becomes an enum value or false. The quit request reuses the owner lookup to tell a peer that has
 * gone from one that would not go.
 */
#include "desktop/dock/QVPlankBus_p.h"

#include "desktop/dock/QVPlankRestart.h"

namespace QVPlankRestart::detail {
namespace {

constexpr const char* kBusDaemon = "org.freedesktop.DBus";
constexpr const char* kBusDaemonPath = "/org/freedesktop/DBus";
constexpr int kBusDaemonTimeout = 2000;  // the bus daemon itself answers at once

// One synchronous call that never starts a service to answer it.
GVariant* call(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
               const char* method, GVariant* parameters, const char* replyType, int timeout, GError** error)
{
    // GIO reports a reply of another type than `replyType` as an error, so callers can unpack what
    // they get without checking it again.
    return g_dbus_connection_call_sync(bus, destination, path, interface, method, parameters,
                                       G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout, nullptr,
                                       error);
}

bool isRemoteError(const GError* error, const char* name)
{
    // Null for errors raised on our side, such as a timeout, which therefore match no name.
    g_autofree gchar* remote = g_dbus_error_get_remote_error(error);
    return remote && g_strcmp0(remote, name) == 0;
}

}  // namespace

Owner nameOwner(GDBusConnection* bus, std::string_view name, std::string& owner, std::string& error)
{
    g_autoptr(GError) failure = nullptr;
    g_autoptr(GVariant) reply = call(bus, kBusDaemon, kBusDaemonPath, kBusDaemon, "GetNameOwner",
                                     g_variant_new("(s)", std::string(name).c_str()), "(s)", kBusDaemonTimeout,
                                     &failure);
    if (!reply) {
        // A name without an owner is an ordinary answer, so `error` stays untouched.
        if (isRemoteError(failure, "org.freedesktop.DBus.Error.NameHasNoOwner")) return Owner::none;
        error = "cannot ask the session bus who owns " + std::string(name) + ": " + failure->message;
        return Owner::failed;
    }
    const gchar* unique = nullptr;
    g_variant_get(reply, "(&s)", &unique);
    // `unique` points into `reply`, so it is copied before the reply is released.
    owner = unique;
    return Owner::found;
}

bool processOf(GDBusConnection* bus, const std::string& uniqueName, pid_t& pid, std::string& error)
{
    g_autoptr(GError) failure = nullptr;
    g_autoptr(GVariant) reply = call(bus, kBusDaemon, kBusDaemonPath, kBusDaemon, "GetConnectionUnixProcessID",
                                     g_variant_new("(s)", uniqueName.c_str()), "(u)", kBusDaemonTimeout, &failure);
    if (!reply) {
        error = "cannot ask the session bus which process Plank is: " + std::string(failure->message);
        return false;
    }
    guint32 number = 0;
    g_variant_get(reply, "(u)", &number);
    pid = static_cast<pid_t>(number);
    return pid > 0;
}

QuitAnswer askToQuit(GDBusConnection* bus, const std::string& uniqueName, int timeoutMilliseconds, std::string& error)
{
    g_autoptr(GError) failure = nullptr;
    // Addressed to the unique name: only the Plank we looked at may be asked.
    g_autoptr(GVariant) reply =
        call(bus, uniqueName.c_str(), std::string(kObjectPath).c_str(), "org.gtk.Actions", "Activate",
             g_variant_new("(s@av@a{sv})", "quit", g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0),
                           g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
             "()", timeoutMilliseconds, &failure);
    if (reply) return QuitAnswer::accepted;
    std::string stillThere;
    std::string ignored;
    // Quitting can cut the connection before the answer is sent. A bus never reuses a unique name,
    // so if ":1.42" has no owner now, that Plank is gone, even after a timeout. When this lookup
    // itself fails, the first failure is the one reported.
    if (nameOwner(bus, uniqueName, stillThere, ignored) == Owner::none) return QuitAnswer::accepted;
    error = failure->message;
    return g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ? QuitAnswer::timedOut : QuitAnswer::refused;
}

}  // namespace QVPlankRestart::detail
