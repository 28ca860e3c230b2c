/*
 * Runs a virtual X display and drives it from outside with command line tools: xdotool finds
 * windows, reads the focus and sends keys, xprop detects the window manager and import takes
 * pictures. Each command gets this display's DISPLAY and a time limit. Waiting methods repeat such
 * queries through eventually. Keys go to whichever window has the focus, so callers wait for a
 * window and its focus before they type.
 */
#include "XSession.h"

#include "support/PrivateDisplay.h"

namespace {

// Anchored, with the regular expression's special characters escaped.
std::string exactTitle(const std::string& title)
{
    // xdotool takes a name as a regular expression that may match anywhere in a title. The anchors
    // keep "Dock" from matching a longer title, and "a+b" becomes "^a\+b$".
    std::string pattern = "^";
    for (char c : title) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// The first line of `text` without its line break.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}  // namespace

// server_ is handed over while display_ is being initialised, so it must be declared before
// display_. An empty display name means that no display came up.
XSession::XSession(const std::string& logPath, const std::string& screen)
    : display_(startXvfb(server_, screen, environmentWith({}), logPath))
{
    if (display_.empty()) server_.stop();
}

bool XSession::startWindowManager(const std::string& home, const std::string& logPath)
{
    // HOME and the XDG folders lie under `home`, which keeps the user's own openbox settings out
    // of the test.
    windowManager_ = ChildProcess({"openbox"},
                                  environmentWith({"DISPLAY=" + display_, "HOME=" + home,
                                                   "XDG_CONFIG_HOME=" + home + "/config",
                                                   "XDG_CACHE_HOME=" + home + "/cache"}),
                                  logPath);
    return eventually([&] {
        const CommandResult check = runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"},
                                               environmentWith({"DISPLAY=" + display_}), 5s, false);
        // xprop can end with status 0 although the property is not set, so its text must name a
        // window too.
        return check.status == 0 && check.output.find("window id") != std::string::npos;
    });
}

CommandResult XSession::xdotool(std::vector<std::string> arguments, std::chrono::milliseconds limit) const
{
    arguments.insert(arguments.begin(), "xdotool");
    return runCommand(arguments, environmentWith({"DISPLAY=" + display_}), limit);
}

std::string XSession::waitForWindow(const std::string& title, std::chrono::milliseconds limit) const
{
    std::string window;
    eventually(
        [&] {
            const CommandResult found = xdotool({"search", "--onlyvisible", "--name", exactTitle(title)});
            // Several windows can match; the first one listed is taken. When the time runs out the
            // result stays empty.
            if (found.status == 0) window = firstLine(found.output);
            return !window.empty();
        },
        limit);
    return window;
}

std::string XSession::waitForWindowBesides(const std::string& title, const std::string& other,
                                           std::chrono::milliseconds limit) const
{
    std::string window;
    eventually(
        [&] {
            const CommandResult found = xdotool({"search", "--onlyvisible", "--name", exactTitle(title)});
            if (found.status != 0) return false;
            std::size_t start = 0;
            while (start < found.output.size()) {
                const std::size_t end = found.output.find('\n', start);
                const std::string line = found.output.substr(start, end - start);
                // The last match other than `other` wins: with 11 as `other`, the output
                // "11\n22\n" gives 22.
                if (!line.empty() && line != other) window = line;
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return !window.empty();
        },
        limit);
    return window;
}

bool XSession::waitUntilHidden(const std::string& window, std::chrono::milliseconds limit) const
{
    return eventually(
        [&] {
            const CommandResult found = xdotool({"search", "--onlyvisible", "--name", "."});
            // The line breaks on both sides make the whole id match, so that 12 is not found
            // within 123. A search without matches has a nonzero status and counts as hidden.
            return found.status != 0 || ("\n" + found.output).find("\n" + window + "\n") == std::string::npos;
        },
        limit);
}

bool XSession::waitUntilGone(const std::string& title, std::chrono::milliseconds limit) const
{
    // Status 1 is xdotool's answer for no match; a search killed at its limit gives -1 and is not
    // taken for a closed window.
    return eventually([&] { return xdotool({"search", "--onlyvisible", "--name", exactTitle(title)}).status == 1; },
                      limit);
}

std::string XSession::focusedWindow() const
{
    const CommandResult focus = xdotool({"getwindowfocus"});
    return focus.status == 0 ? firstLine(focus.output) : std::string();
}

// `window` must not be empty, because focusedWindow gives "" when the query fails.
bool XSession::waitForFocus(const std::string& window, std::chrono::milliseconds limit) const
{
    return eventually([&] { return focusedWindow() == window; }, limit);
}

bool XSession::giveFocus(const std::string& window) const
{
    return xdotool({"windowfocus", "--sync", window}).status == 0 && waitForFocus(window);
}

bool XSession::pressKeys(const std::vector<std::string>& keys) const
{
    // Each element is one key or combination, pressed in order within a single xdotool run:
    // {"alt+f", "e"} opens a menu and then picks from it.
    std::vector<std::string> arguments = {"key", "--delay", "50"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return xdotool(arguments).status == 0;
}

bool XSession::typeText(const std::string& text) const
{
    // Typing is slowed by 40 ms a keystroke, about 4 s for 100 characters, hence the longer limit.
    return xdotool({"type", "--delay", "40", text}, 60s).status == 0;
}

bool XSession::photographWindow(const std::string& window, const std::string& path) const
{
    return runCommand({"import", "-window", window, path}, environmentWith({"DISPLAY=" + display_}), 15s).status == 0;
}

bool XSession::photograph(const std::string& path) const
{
    return runCommand({"import", "-window", "root", path}, environmentWith({"DISPLAY=" + display_}), 15s).status == 0;
}
