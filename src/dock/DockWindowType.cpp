/*
 * Interns the two atom names over Qt's own X11 connection, then overwrites the window's type
 * property with the dock atom; if the connection or either atom reply is missing, it returns with
 * the property untouched.
 */
#include "dock/DockWindowType.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free rather than
// delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};

}  // namespace

void setDockWindowType(QWindow* window)
{
    // Qt offers no public window type "dock"; its X11 connection is public, though.
    // Other platforms may answer for X11 too (offscreen does, without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->handle()) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // Both requests go out before either reply is awaited, so the two lookups share one round
    // trip. The length leaves out the terminating NUL (20 - 1 = 19), and the 0 has the server
    // create the atom if it does not exist yet.
    const xcb_intern_atom_cookie_t typeCookie =
        xcb_intern_atom(connection, 0, sizeof "_NET_WM_WINDOW_TYPE" - 1, "_NET_WM_WINDOW_TYPE");
    const xcb_intern_atom_cookie_t dockCookie =
        xcb_intern_atom(connection, 0, sizeof "_NET_WM_WINDOW_TYPE_DOCK" - 1, "_NET_WM_WINDOW_TYPE_DOCK");
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> type(
        xcb_intern_atom_reply(connection, typeCookie, nullptr));
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> dock(
        xcb_intern_atom_reply(connection, dockCookie, nullptr));
    if (!type || !dock) return;
    const xcb_atom_t types[] = {dock->atom};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), type->atom,
                        XCB_ATOM_ATOM, 32, 1, types);
    // xcb only queues the change; flushing sends it now.
    xcb_flush(connection);
}
