/*
 * Turns what the session shows of itself into the object that reads and writes its icon theme. The
 * work runs in three steps: one function gathers facts from the environment and the X server, the
 * next decides on a desktop from those facts alone, and the last builds the backend for that
 * decision. The pid of xsettingsd is found in the first step and carried through the other two,
 * because that backend cannot work without it. Whatever is not recognised ends at GTK's
 * settings.ini.
 */
#include "desktop/settings/QVDesktopDetection.h"

#include "desktop/settings/QVGSettingsIconTheme.h"
#include "desktop/settings/QVGtkSettingsIniIconTheme.h"
#include "desktop/settings/QVKdeGlobalsIconTheme.h"
#include "desktop/settings/QVXSettingsOwner_p.h"
#include "desktop/settings/QVXfconfIconTheme.h"
#include "desktop/settings/QVXsettingsdIconTheme.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

struct DesktopWord {
    std::string_view word;
    QVDesktopKind kind;
};

// Words are compared whole, so "X-Cinnamon" and "Cinnamon" each need a row. Unity, Budgie and
// Pantheon map to gnome and so get the backend for org.gnome.desktop.interface.
constexpr std::array kDesktopWords{
    DesktopWord{"XFCE", QVDesktopKind::xfce},         DesktopWord{"GNOME", QVDesktopKind::gnome},
    DesktopWord{"Unity", QVDesktopKind::gnome},       DesktopWord{"Budgie", QVDesktopKind::gnome},
    DesktopWord{"Pantheon", QVDesktopKind::gnome},    DesktopWord{"MATE", QVDesktopKind::mate},
    DesktopWord{"X-Cinnamon", QVDesktopKind::cinnamon}, DesktopWord{"Cinnamon", QVDesktopKind::cinnamon},
    DesktopWord{"KDE", QVDesktopKind::kde},
};

// Compares without regard to ASCII case: setting bit 0x20 turns 'K' (0x4B) into 'k' (0x6B), while
// '-' (0x2D) already has it.
bool sameWord(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// The first known word in the order of the string wins, not the order of the table: "ubuntu:GNOME"
// passes over "ubuntu" and gives gnome.
std::optional<QVDesktopKind> kindOfWords(std::string_view words)
{
    while (!words.empty()) {
        const std::size_t end = words.find(':');
        const std::string_view word = words.substr(0, end);
        for (const DesktopWord& known : kDesktopWords)
            if (sameWord(word, known.word)) return known.kind;
        // The last word has no ':' after it and must end the loop by hand: npos + 1 wraps to 0,
        // and substr(0) would give the same word for ever.
        words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
    }
    return {};
}

std::string nameOf(QVDesktopKind kind)
{
    switch (kind) {
    case QVDesktopKind::xfce: return "Xfce";
    case QVDesktopKind::gnome: return "GNOME";
    case QVDesktopKind::mate: return "MATE";
    case QVDesktopKind::cinnamon: return "Cinnamon";
    case QVDesktopKind::kde: return "KDE Plasma";
    case QVDesktopKind::xsettingsd: return "xsettingsd";
    case QVDesktopKind::plain: break;
    }
    return "no settings daemon";
}

QVDesktop desktopOf(QVDesktopKind kind, std::optional<pid_t> pid = std::nullopt)
{
    return QVDesktop{kind, nameOf(kind), pid};
}

}  // namespace

QVSessionFacts QVReadSessionFacts()
{
    QVSessionFacts facts;
    if (const char* desktop = std::getenv("XDG_CURRENT_DESKTOP")) facts.currentDesktop = desktop;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    facts.hasWayland = wayland && *wayland;
    const char* display = std::getenv("DISPLAY");
    // Without a display there is no server to ask, so the X11 facts keep their defaults: no
    // connection, no owner, no pid.
    if (!display || !*display) return facts;
    const QVXSettingsOwner owner = QVReadXSettingsOwner(display);
    facts.hasX11 = owner.connected;
    facts.xsettingsOwner = owner.program;
    facts.xsettingsOwnerPid = owner.pid;
    return facts;
}

QVDesktop QVDetectDesktop(const QVSessionFacts& facts)
{
    // A known word outranks the selection's owner: with "XFCE" set, a running xsettingsd is not
    // considered.
    if (const std::optional<QVDesktopKind> kind = kindOfWords(facts.currentDesktop)) return desktopOf(*kind);
    if (facts.xsettingsOwner == "xfsettingsd") return desktopOf(QVDesktopKind::xfce);
    if (facts.xsettingsOwner == "gsd-xsettings") return desktopOf(QVDesktopKind::gnome);
    // xsettingsd is reached by signalling it: without its pid it cannot be used.
    if (facts.xsettingsOwner == "xsettingsd" && facts.xsettingsOwnerPid)
        return desktopOf(QVDesktopKind::xsettingsd, facts.xsettingsOwnerPid);
    return desktopOf(QVDesktopKind::plain);
}

std::unique_ptr<QVIconThemeSetting> QVIconThemeSettingFor(const QVDesktop& desktop)
{
    switch (desktop.kind) {
    case QVDesktopKind::xfce: return std::make_unique<QVXfconfIconTheme>();
    case QVDesktopKind::gnome:
        return std::make_unique<QVGSettingsIconTheme>("org.gnome.desktop.interface", "gsettings-gnome");
    case QVDesktopKind::mate: return std::make_unique<QVGSettingsIconTheme>("org.mate.interface", "gsettings-mate");
    case QVDesktopKind::cinnamon:
        return std::make_unique<QVGSettingsIconTheme>("org.cinnamon.desktop.interface", "gsettings-cinnamon");
    case QVDesktopKind::kde: return std::make_unique<QVKdeGlobalsIconTheme>();
    case QVDesktopKind::xsettingsd:
        // QVDetectDesktop sets this kind only with a pid, but a QVDesktop can be filled in by
        // hand, and reading an empty optional is undefined. Without a pid it falls through to
        // settings.ini.
        if (desktop.xsettingsdPid) return std::make_unique<QVXsettingsdIconTheme>(*desktop.xsettingsdPid);
        break;
    case QVDesktopKind::plain: break;
    }
    return std::make_unique<QVGtkSettingsIniIconTheme>();
}
