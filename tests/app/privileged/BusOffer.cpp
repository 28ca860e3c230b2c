// Test helper: a client of the caller's display that offers buses of its own to
// whoever looks there: the session bus the bus library's autolaunch finds (the owner
// of _DBUS_SESSION_BUS_SELECTION_<user>_<machine> and its address property), and the
// accessibility bus on the root window (AT_SPI_BUS).
//   qv_bus_offer USER SESSION-ADDRESS ACCESSIBILITY-ADDRESS
// Writes "ready" to descriptor 3 once it owns the selection, then holds it until it
// is ended.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const std::string& name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

std::string machineID()
{
    std::string id;
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream(path) >> id;
        if (!id.empty()) break;
    }
    return id;
}

void setText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, const std::string& text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8, text.size(),
                        text.data());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber; ++index) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection =
        atom(connection, std::string("_DBUS_SESSION_BUS_SELECTION_") + argv[1] + "_" + machineID());
    setText(connection, window, atom(connection, "_DBUS_SESSION_BUS_ADDRESS"), argv[2]);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_DBUS_SESSION_BUS_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    setText(connection, root, atom(connection, "AT_SPI_BUS"), argv[3]);
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    if (!owner || owner->owner != window) return 1;

    (void)!::write(3, "ready\n", 6);
    ::close(3);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) std::free(event);
    xcb_disconnect(connection);
    return 0;
}
