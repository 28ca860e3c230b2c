// The waits bench's eye on the screen: starts a program, or presses a key, and reads
// the windows' pixels through xcb every few milliseconds until they show what is
// awaited. It knows nothing of the programs it watches: a window counts as painted
// when its own pixels are no longer the black of a window nothing has drawn into.
//
//   wait_prober start --title T [--title T]... -- COMMAND [ARG]...
//   wait_prober set --editor T --dock T --watch FILE
//   wait_prober close --title T
//
// Every line printed is "<event> <CLOCK_MONOTONIC ns> [detail]"; the first is "t0".
// Exit status 0 when everything awaited came within the time limit, 1 when not.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Also the longest that setNewTrash sleeps in poll, so it bounds how late an event is noticed.
constexpr int kPollMilliseconds = 3;
// 15 seconds, counted from the t0 of the mode that is running.
constexpr long long kLimitNanoseconds = 15'000'000'000LL;
// A window is painted when at most this share of its pixels is still black.
constexpr double kMostlyBlack = 0.05;
// Keysyms of the key pressed for Set New Trash: Alt+S.
constexpr xcb_keysym_t kAltL = 0xffe9;
// The lower-case s, so that no Shift is needed.
constexpr xcb_keysym_t kLetterS = 0x73;

// Monotonic time in nanoseconds, unaffected by changes to the wall clock: 2 s and 5 ns give
// 2000000005.
long long now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Flushed line by line, so that a reader at the other end of a pipe sees each event when it
// happens.
void report(const char* event, long long at, const std::string& detail = {})
{
    std::printf("%s %lld%s%s\n", event, at, detail.empty() ? "" : " ", detail.c_str());
    std::fflush(stdout);
}

// xcb hands out replies allocated with malloc, which the caller must free; this owner does so on
// every return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> reply(T* raw)
{
    return Reply<T>(raw, &std::free);
}

// One X connection with the atoms used on it. Queries wait for their reply at once, and a missing
// reply reads as "nothing there", since a watched window can vanish between two requests. Pass it
// by reference: a copy would disconnect the same connection twice.
struct Display {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, wmName = 0, utf8 = 0, protocols = 0, deleteWindow = 0, activeWindow = 0;

    Display()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "wait_prober: cannot open the display\n");
            std::exit(2);
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The screen list can be walked only one step at a time; the number comes from the display
        // name.
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        root = screens.data->root;
        clientList = atom("_NET_CLIENT_LIST");
        wmName = atom("_NET_WM_NAME");
        utf8 = atom("UTF8_STRING");
        protocols = atom("WM_PROTOCOLS");
        deleteWindow = atom("WM_DELETE_WINDOW");
        activeWindow = atom("_NET_ACTIVE_WINDOW");
    }
    ~Display() { xcb_disconnect(connection); }

    // The 0 is only_if_exists: a name the server does not know yet is created, so a comparison
    // with it simply finds no match.
    xcb_atom_t atom(const char* name)
    {
        auto r = reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Tries the UTF-8 title first and falls back to the older WM_NAME. A property of another type
    // comes back with no value, which also leads to the fallback. The length 256 counts 4-byte
    // units, so a title is cut at 1024 bytes.
    std::string title(xcb_window_t window)
    {
        for (const auto& [property, type] : {std::pair{wmName, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME),
                                                                                 xcb_atom_t(XCB_ATOM_STRING)}}) {
            auto r = reply(xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr));
            if (r && xcb_get_property_value_length(r.get()) > 0)
                return {static_cast<const char*>(xcb_get_property_value(r.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
        }
        return {};
    }

    // The window manager's client windows with this title.
    std::vector<xcb_window_t> windowsTitled(const std::string& wanted)
    {
        std::vector<xcb_window_t> found;
        auto r = reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!r) return found;
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
        // The length is in bytes and a window id takes four: 12 bytes are three windows. The
        // request above asks for at most 1024 ids.
        const int count = xcb_get_property_value_length(r.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (title(windows[i]) == wanted) found.push_back(windows[i]);
        return found;
    }

    // Viewable means that the window and all its ancestors are mapped, which is stricter than
    // being mapped itself.
    bool viewable(xcb_window_t window)
    {
        auto r = reply(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                                       nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's own pixels, four bytes each; empty when it cannot be read.
    std::vector<uint32_t> pixels(xcb_window_t window)
    {
        auto geometry = reply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        if (!geometry || !viewable(window)) return {};
        // The server refuses this for a window that is not viewable or, without backing store,
        // lies partly off the screen. The reply is then null and the result empty, which painted()
        // counts as not painted yet.
        auto image = reply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height,
                          ~0u),
            nullptr));
        if (!image || image->depth < 24) return {};
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        const std::size_t count = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4;
        std::vector<uint32_t> result(data, data + count);
        // Drops the top byte, which is alpha or unused, so that opaque black 0xff000000 becomes 0
        // and matches the test in painted().
        for (uint32_t& pixel : result) pixel &= 0xffffffu;
        return result;
    }

    // Asks the program to close its window, as a title bar's button does, rather than destroying
    // it. With an empty event mask the message goes to the client that created the window.
    // Returning says nothing about the window being gone; closeTitled polls for that.
    void closeWindow(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // Sent to the root window with the substructure masks, because that is where the window
    // manager listens; the window to activate is named inside the message. The focus changes some
    // time later, hence the loop around hasFocus in setNewTrash.
    void activate(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow;
        message.data.data32[0] = 2;  // from a pager: the window manager obeys at once
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // True for the top-level window itself; focus held by a child window does not count.
    bool hasFocus(xcb_window_t window)
    {
        auto r = reply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return r && r->focus == window;
    }

    // The mapping is one flat table with a row per keycode. With a lowest keycode of 8 and 7
    // keysyms a row, index 9 is row 1, column 2, so keycode 9. The first row holding the keysym in
    // any column wins, and the column is not returned.
    std::optional<xcb_keycode_t> keycode(xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto r = reply(xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr));
        if (!r) return std::nullopt;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
        for (int code = 0; code < count; ++code)
            for (int column = 0; column < r->keysyms_per_keycode; ++column)
                if (syms[code * r->keysyms_per_keycode + column] == keysym)
                    return static_cast<xcb_keycode_t>(setup->min_keycode + code);
        return std::nullopt;
    }

    // Merely queues the event; sync() sends the queue off.
    void key(xcb_keycode_t code, bool press)
    {
        xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
    }

    // A round trip: asking for a reply flushes the queued requests, and the reply shows that the
    // server has processed those before it. Its content is dropped.
    void sync() { reply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }
};

// An unreadable window counts as unpainted. Of 1000 pixels up to 50 may be black, so dark text
// does not hold a window back.
bool painted(const std::vector<uint32_t>& pixels)
{
    if (pixels.empty()) return false;
    std::size_t black = 0;
    for (uint32_t pixel : pixels) black += pixel == 0;
    return static_cast<double>(black) <= kMostlyBlack * static_cast<double>(pixels.size());
}

// Waits for one painted window of each title; the windows already there do not count.
int start(Display& display, const std::vector<std::string>& titles, char** command)
{
    // Taken before the fork, so that a window the command opens cannot slip into the list of old
    // ones.
    std::vector<std::vector<xcb_window_t>> before;
    for (const std::string& title : titles) before.push_back(display.windowsTitled(title));
    // Read before the fork, so the times include creating the process and loading the program.
    const long long t0 = now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "wait_prober: cannot run %s: %s\n", command[0], std::strerror(errno));
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be written twice.
        _exit(127);
    }
    // The detail is the child's process id. The child is not waited for here and goes on running
    // after the prober ends.
    report("t0", t0, std::to_string(child));
    // Kept per title: `seen` limits "mapped" to one line, `done` ends the polling for that title.
    std::vector<bool> seen(titles.size(), false), done(titles.size(), false);
    std::size_t remaining = titles.size();
    while (remaining > 0 && now() - t0 < kLimitNanoseconds) {
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (done[i]) continue;
            const std::vector<xcb_window_t> current = display.windowsTitled(titles[i]);
            // A window gone since the start frees its id, which the server may hand on.
            std::erase_if(before[i], [&current](xcb_window_t window) {
                return std::find(current.begin(), current.end(), window) == current.end();
            });
            for (xcb_window_t window : current) {
                // Windows from before the start are skipped, so a second copy of a running program
                // is timed by its own window.
                if (std::find(before[i].begin(), before[i].end(), window) != before[i].end()) continue;
                if (!seen[i] && display.viewable(window)) {
                    seen[i] = true;
                    report("mapped", now(), titles[i]);
                }
                if (painted(display.pixels(window))) {
                    report("frame", now(), titles[i]);
                    done[i] = true;
                    --remaining;
                    break;
                }
            }
        }
        if (remaining > 0) usleep(kPollMilliseconds * 1000);
    }
    return remaining == 0 ? 0 : 1;
}

// Each window is asked once, then the client list is polled until the title is gone from it. With
// no such window to begin with, "closed" is reported at once and the result is 0.
int closeTitled(Display& display, const std::string& title)
{
    const long long t0 = now();
    for (xcb_window_t window : display.windowsTitled(title)) display.closeWindow(window);
    while (!display.windowsTitled(title).empty()) {
        if (now() - t0 > kLimitNanoseconds) return 1;
        usleep(kPollMilliseconds * 1000);
    }
    report("closed", now(), title);
    return 0;
}

// Alt+S in the editor's window, then: the watched file renamed into place, the old Dock
// window gone, and the first frame of a new Dock window that differs from the old one.
int setNewTrash(Display& display, const std::string& editorTitle, const std::string& dockTitle,
                const std::string& watched)
{
    const std::vector<xcb_window_t> editors = display.windowsTitled(editorTitle);
    const std::vector<xcb_window_t> docks = display.windowsTitled(dockTitle);
    // With two windows of one title it would be unclear which to press the key in or whose
    // disappearance to time.
    if (editors.size() != 1 || docks.size() != 1) {
        std::fprintf(stderr, "wait_prober: want one editor and one Dock window, found %zu and %zu\n",
                     editors.size(), docks.size());
        return 1;
    }
    const xcb_window_t oldDock = docks[0];
    // Kept for comparison with later frames. If the old window cannot be read this is empty, and
    // any painted frame differs from it.
    const std::vector<uint32_t> oldPixels = display.pixels(oldDock);
    // Faked keys go to whichever window has the focus, so wait for the editor to have it. About
    // 300 tries of 10 ms give it some 3 seconds.
    for (int tries = 0; !display.hasFocus(editors[0]); ++tries) {
        if (tries > 300) {
            std::fprintf(stderr, "wait_prober: the editor did not take the focus\n");
            return 1;
        }
        display.activate(editors[0]);
        usleep(10'000);
    }
    const std::optional<xcb_keycode_t> alt = display.keycode(kAltL), letter = display.keycode(kLetterS);
    if (!alt || !letter) return 1;

    // The folder is watched, not the file: a rename puts a new inode under the name, while a watch
    // on the file would stay with the old one. "/a/b" splits into "/a" and "b". main has checked
    // that there is a slash.
    const std::string folder = watched.substr(0, watched.rfind('/'));
    const std::string name = watched.substr(watched.rfind('/') + 1);
    const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Set up before the keys are pressed, so that an early write waits in the queue instead of
    // being missed. Both a rename into place and a file closed after writing count.
    if (notify < 0 || inotify_add_watch(notify, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) return 1;

    const long long t0 = now();
    // Alt goes down first and comes up last, so that the letter arrives as a shortcut and no key
    // stays pressed on the desktop.
    display.key(*alt, true);
    display.key(*letter, true);
    display.key(*letter, false);
    display.key(*alt, false);
    display.sync();
    report("t0", t0);
    bool written = false, gone = false, mapped = false;
    while (now() - t0 < kLimitNanoseconds) {
        // This wait also paces the loop: it ends early on a file event and otherwise after 3 ms,
        // when the windows are looked at again.
        pollfd wait {notify, POLLIN, 0};
        if (poll(&wait, 1, kPollMilliseconds) > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t length = read(notify, buffer, sizeof buffer);
            // One read can return several events of varying length. A failed read gives -1 and
            // skips the loop.
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!written && event->len > 0 && name == event->name) {
                    written = true;
                    report("written", now(), name);
                }
                // `len` includes the zero bytes that pad the name, so this lands exactly on the
                // next event.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        const std::vector<xcb_window_t> current = display.windowsTitled(dockTitle);
        if (!gone && std::find(current.begin(), current.end(), oldDock) == current.end()) {
            gone = true;
            report("old-dock-gone", now());
        }
        // The server hands a new client the ids of one gone: the old id is new once gone.
        for (xcb_window_t window : current) {
            if (window == oldDock && !gone) continue;
            if (!mapped && display.viewable(window)) {
                mapped = true;
                report("mapped", now(), dockTitle);
            }
            const std::vector<uint32_t> pixels = display.pixels(window);
            // Both tests matter: the first rejects a window not drawn yet, the second one that
            // still shows the old picture. A different size makes the vectors differ too.
            if (painted(pixels) && pixels != oldPixels) {
                report("frame", now(), dockTitle);
                close(notify);
                // The frame ends the run, so the file event must have been seen by now for
                // success. Each pass reads file events before it looks at windows.
                return written ? 0 : 1;
            }
        }
    }
    close(notify);
    return 1;
}

// Status 2 sets a wrong command line or an unopenable display apart from 1, a wait that failed.
int usage()
{
    std::fprintf(stderr, "usage: wait_prober start --title T [--title T]... -- COMMAND...\n"
                         "       wait_prober set --editor T --dock T --watch FILE\n"
                         "       wait_prober close --title T\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    std::vector<std::string> titles;
    std::string editor, dock, watched;
    int i = 2;
    // Options come in pairs, up to "--" or until fewer than two arguments are left. For "start
    // --title A -- app x", i goes from 2 to 4 and the command begins at argv[5].
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        const std::string option = argv[i];
        if (option == "--title") titles.emplace_back(argv[i + 1]);
        else if (option == "--editor") editor = argv[i + 1];
        else if (option == "--dock") dock = argv[i + 1];
        else if (option == "--watch") watched = argv[i + 1];
        else return usage();
    }
    Display display;
    // At least one word must follow "--". argv ends with a null pointer, so its tail can serve as
    // execvp's argument list as it stands.
    if (mode == "start" && !titles.empty() && i + 1 < argc && std::strcmp(argv[i], "--") == 0)
        return start(display, titles, argv + i + 1);
    if (mode == "close" && titles.size() == 1) return closeTitled(display, titles[0]);
    if (mode == "set" && !editor.empty() && !dock.empty() && watched.find('/') != std::string::npos)
        return setNewTrash(display, editor, dock, watched);
    return usage();
}
