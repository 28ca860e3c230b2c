#pragma once
// Which desktop this session runs, and so which backend holds its icon theme.

#include "desktop/settings/QVIconThemeSetting.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

enum class QVDesktopKind { xfce, gnome, mate, cinnamon, kde, xsettingsd, plain };

// What the session shows of itself: read once at start.
struct QVSessionFacts {
    std::string currentDesktop;      // $XDG_CURRENT_DESKTOP, as it stands
    bool hasX11 = false;             // $DISPLAY names a server we could open
    bool hasWayland = false;         // $WAYLAND_DISPLAY is set
    std::string xsettingsOwner;      // the program owning _XSETTINGS_S0 ("xfsettingsd", "xsettingsd", "gsd-xsettings", ...), or empty
    std::optional<pid_t> xsettingsOwnerPid;  // its pid, when it is a process of this user
};

struct QVDesktop {
    QVDesktopKind kind = QVDesktopKind::plain;
    std::string name;  // for people: "Xfce", "GNOME", "MATE", "Cinnamon", "KDE Plasma", "xsettingsd", "no settings daemon"
    std::optional<pid_t> xsettingsdPid;  // kind xsettingsd: the process to send SIGHUP
};

// Reads the environment and, on X11, the owner of the XSETTINGS selection.
QVSessionFacts QVReadSessionFacts();
// XDG_CURRENT_DESKTOP first (its ':'-separated words), then the XSETTINGS owner;
// plain when nothing fits. Pure, for tests.
QVDesktop QVDetectDesktop(const QVSessionFacts& facts);
// The backend of that desktop, never null: plain gives GTK's settings.ini.
std::unique_ptr<QVIconThemeSetting> QVIconThemeSettingFor(const QVDesktop& desktop);
