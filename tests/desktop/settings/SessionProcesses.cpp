/*
 * Reads the settings that a manager hands out on an X display, and starts xsettingsd, using that
 * same read to learn when the daemon is up. The read opens and closes a connection of its own, so
 * it can be repeated while waiting. No connection, no owner and no reply all give the same empty
 * result.
 */
#include "SessionProcesses.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

std::optional<std::string> xsettingsProperty(const std::string& display)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.c_str(), nullptr), &xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the failure shows only here, and the
    // object must still be disconnected.
    if (xcb_connection_has_error(connection.get())) return {};
    auto atom = [&](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection.get(),
                                  xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t selection = atom("_XSETTINGS_S0");
    const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection.get(), xcb_get_selection_owner(connection.get(), selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return {};
    // The length counts units of 4 bytes, so 1 << 20 asks for up to 4 MiB in one request. A
    // property that is not set gives an empty string, not an empty optional.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection.get(),
                               xcb_get_property(connection.get(), 0, owner->owner, settings, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                               nullptr),
        &std::free);
    if (!property) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
}

ChildProcess startXsettingsd(const std::string& config, const std::string& display, const std::string& logPath)
{
    ChildProcess daemon;
    for (int attempt = 0; attempt < 3; ++attempt) {
        daemon = ChildProcess({"xsettingsd", "-c", config}, environmentWith({"DISPLAY=" + display}), logPath);
        // The wait also ends when the daemon exits, so a failed start does not cost the full five
        // seconds; that is why isRunning is asked again below.
        const bool up = eventually([&] { return xsettingsProperty(display).has_value() || !daemon.isRunning(); },
                                   std::chrono::seconds(5));
        if (up && daemon.isRunning()) break;
        (void)daemon.waitForExit(std::chrono::seconds(1));
    }
    return daemon;
}
