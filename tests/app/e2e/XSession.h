#pragma once
// A real X server without a screen (Xvfb) for one test, and the keyboard, window and
// screenshot tools that act on it: xdotool and ImageMagick's import.

#include "support/ChildProcess.h"

#include <string>

class XSession {
public:
    // Starts the server on a free display with one screen of `screen` (xvfb's
    // WIDTHxHEIGHTxDEPTH); its output goes to `logPath`.
    explicit XSession(const std::string& logPath, const std::string& screen = "1280x800x24");

    bool isRunning() const { return !display_.empty(); }
    // Starts openbox on the display, its files below `home`, its output into `logPath`;
    // true once it manages windows. Without it nothing moves the focus but the programs
    // themselves.
    bool startWindowManager(const std::string& home, const std::string& logPath);
    const std::string& display() const { return display_; }

    // The visible window with exactly this title once there is one, or "" after `limit`.
    std::string waitForWindow(const std::string& title, std::chrono::milliseconds limit = 15s) const;
    // The same, passing over `other` (an alert titled as the main window is).
    std::string waitForWindowBesides(const std::string& title, const std::string& other,
                                     std::chrono::milliseconds limit = 15s) const;
    // True once no visible window has this title.
    bool waitUntilGone(const std::string& title, std::chrono::milliseconds limit = 10s) const;
    // True once `window` is no longer visible.
    bool waitUntilHidden(const std::string& window, std::chrono::milliseconds limit = 10s) const;
    // True once `window` has the keyboard focus.
    bool waitForFocus(const std::string& window, std::chrono::milliseconds limit = 10s) const;
    std::string focusedWindow() const;
    // Gives `window` the keyboard focus, as a window manager would.
    bool giveFocus(const std::string& window) const;
    // Types keys (xdotool names, e.g. "alt+d") into whichever window has the focus.
    bool pressKeys(const std::vector<std::string>& keys) const;
    // Types text into whichever window has the focus, at a typing pace.
    bool typeText(const std::string& text) const;
    // Saves a picture of the whole screen.
    bool photograph(const std::string& path) const;
    // Saves a picture of one window.
    bool photographWindow(const std::string& window, const std::string& path) const;

private:
    CommandResult xdotool(std::vector<std::string> arguments, std::chrono::milliseconds limit = 10s) const;

    ChildProcess server_;
    std::string display_;
    ChildProcess windowManager_;  // ended before the server
};
