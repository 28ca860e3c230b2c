#pragma once
// The desktop's icon-theme setting: one small interface, one file for each backend
// (gsettings, xfconf, kdeglobals, xsettingsd, GTK's settings.ini) and a memory one
// for the tests of the logic above it. The backend is chosen once, where the program
// starts (QVDesktopDetection), and named in the status line and the log.

#include <memory>
#include <optional>
#include <string>

// What a restore needs to put the setting back exactly: whether the user had set it,
// and to what. For a backend whose setting is a file of its own (settings.ini),
// `present` tells whether the file existed and `value` holds its whole bytes.
struct QVSettingSnapshot {
    bool present = false;
    std::string value;
    bool operator==(const QVSettingSnapshot&) const = default;
};

class QVIconThemeSetting {
public:
    virtual ~QVIconThemeSetting() = default;

    // Names the backend and its key for people, e.g. "xfconf xsettings /Net/IconThemeName".
    virtual std::string description() const = 0;
    // A stable word for the backup file: "gsettings-gnome", "xfconf", ...
    virtual std::string backendId() const = 0;
    // True when running programs follow a change at once; false when the dock must be
    // restarted to see it.
    virtual bool isLive() const = 0;

    // The theme in force: the user's value, else the default the backend gives.
    // Nothing, with `error` in words, when the setting cannot be read (no schema, no
    // session bus, an unreadable file).
    virtual std::optional<std::string> currentTheme(std::string& error) = 0;
    // The setting as the user left it, for a later restore(); nothing on failure.
    virtual std::optional<QVSettingSnapshot> snapshot(std::string& error) = 0;
    // Sets the theme and, where the backend needs it, tells the running programs.
    virtual bool setTheme(const std::string& theme, std::string& error) = 0;
    // Puts the setting back exactly as `snapshot` says: a value the user had not set
    // is reset, not set to the default's value.
    virtual bool restore(const QVSettingSnapshot& snapshot, std::string& error) = 0;
};
