/*
 * Finds the program behind the XSETTINGS selection in steps: connect to the display, look up the
 * selection's owner window, ask for the process id of that window's client, then read the
 * process's name from /proc. A step that gives nothing ends the search, and the result keeps what
 * was known by then. Connection and replies are held in owning pointers, so the early returns
 * release them.
 */
#include "desktop/settings/QVXSettingsOwner_p.h"

#include "desktop/settings/QVSettingsFile_p.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ConnectionClose {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// xcb allocates replies with malloc, so they go back through free and not delete.
struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

std::optional<xcb_window_t> selectionOwner(xcb_connection_t* connection)
{
    constexpr const char* kSelection = "_XSETTINGS_S0";
    // The 1 asks for the atom only if it exists already. If nobody has ever named the selection,
    // nobody can own it, and the lookup leaves no new atom on the server.
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(kSelection)), kSelection),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return {};
    return owner->owner;
}

std::optional<pid_t> clientPid(xcb_connection_t* connection, xcb_window_t window)
{
    // This reply belongs to xcb's own cache, so it is not put in a Reply and must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    // Sending a request of an extension the server lacks would put the whole connection into an
    // error state.
    if (!extension || !extension->present) return {};
    // Any resource id of a client stands for that client here, so the owner window is enough to
    // ask for its process id.
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const Reply<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    if (!ids) return {};
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        // An entry of another kind, or one without a value, is skipped, since the dereference
        // below needs at least one word.
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        return static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
    }
    return {};
}

}  // namespace

QVXSettingsOwner QVReadXSettingsOwner(const char* display)
{
    QVXSettingsOwner result;
    const std::unique_ptr<xcb_connection_t, ConnectionClose> connection(xcb_connect(display, nullptr));
    // xcb_connect returns an object even when it fails, so the error state has to be asked for,
    // not just null.
    if (!connection || xcb_connection_has_error(connection.get())) return result;
    result.connected = true;
    const std::optional<xcb_window_t> owner = selectionOwner(connection.get());
    if (!owner) return result;
    const std::optional<pid_t> pid = clientPid(connection.get(), *owner);
    if (!pid || *pid <= 0) return result;
    // Only a process of ours is trusted to be what its name says.
    const std::string folder = "/proc/" + std::to_string(*pid);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return result;
    std::string comm, ignored;
    if (QVReadSettingsFile(folder + "/comm", comm, ignored) != QVFileRead::read) return result;
    // The kernel ends comm with a line break: "xsettingsd\n" becomes "xsettingsd". Without a
    // break, npos keeps the whole text.
    result.program = comm.substr(0, comm.find('\n'));
    // Set together with the program at the very end, so a caller sees both or neither.
    result.pid = pid;
    return result;
}
