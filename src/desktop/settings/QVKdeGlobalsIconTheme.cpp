/*
 * Keeps the icon theme as a key in kdeglobals and tells running KDE programs when it changes.
 * Unlike a backup of the whole file, a snapshot here holds just the key's value, so a restore
 * leaves later changes to other keys alone. Both setTheme and restore check the value and then go
 * through write, which opens the bus, edits the file, removes the icon cache and sends the signal,
 * in that order. Both paths are fixed at construction and are empty when no folder is known.
 */
#include "desktop/settings/QVKdeGlobalsIconTheme.h"

#include "desktop/settings/QVKeyFileLines.h"
#include "desktop/settings/QVSessionBus_p.h"
#include "desktop/settings/QVSettingsFile_p.h"
#include "desktop/settings/QVThemeName.h"

namespace {

const QVKeyFileKey kThemeKey{QVKdeGlobalsIconTheme::kGroup, QVKdeGlobalsIconTheme::kKey, QVKeyFileSyntax::ini};
// KConfig reads a backslash as the start of an escape.
constexpr std::string_view kRefused = "\\";

std::string inFolder(const std::string& folder, const char* name) { return folder.empty() ? "" : folder + "/" + name; }

bool emitIconChanged(GDBusConnection* bus, std::string& error)
{
    GError* raw = nullptr;
    // The null destination makes this a broadcast: it reaches whichever programs listen, and
    // success does not mean that one did.
    const bool sent = g_dbus_connection_emit_signal(bus, nullptr, "/KIconLoader", "org.kde.KIconLoader", "iconChanged",
                                                    g_variant_new("(i)", 0), &raw);
    const QVGError failed(raw);
    if (!sent) error = std::string("cannot tell the session of the new icons: ") + (failed ? failed->message : "");
    return sent;
}

}  // namespace

QVKdeGlobalsIconTheme::QVKdeGlobalsIconTheme()
    : globalsPath_(inFolder(QVUserFolder("XDG_CONFIG_HOME", ".config"), "kdeglobals")),
      iconCachePath_(inFolder(QVUserFolder("XDG_CACHE_HOME", ".cache"), "icon-cache.kcache"))
{
}

std::string QVKdeGlobalsIconTheme::description() const
{
    return "kdeglobals [" + std::string(kGroup) + "] " + kKey;
}

std::optional<QVSettingSnapshot> QVKdeGlobalsIconTheme::snapshot(std::string& error)
{
    if (globalsPath_.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return {};
    }
    std::string text;
    const QVFileRead read = QVReadSettingsFile(globalsPath_, text, error);
    if (read == QVFileRead::failed) return {};
    const std::optional<std::string> value = QVKeyFileValue(text, kThemeKey);
    // A text without the key gives a successful snapshot with `present` false, while "Theme="
    // gives `present` true and an empty value. restore needs the difference: it removes the key
    // for the first and writes an empty one for the second.
    if (!value) return QVSettingSnapshot{};
    return QVSettingSnapshot{true, *value};
}

std::optional<std::string> QVKdeGlobalsIconTheme::currentTheme(std::string& error)
{
    const std::optional<QVSettingSnapshot> now = snapshot(error);
    if (!now) return {};
    // An absent key and an empty one both show as the default theme.
    return now->present && !now->value.empty() ? now->value : std::string(kDefaultTheme);
}

bool QVKdeGlobalsIconTheme::setTheme(const std::string& theme, std::string& error)
{
    error = QVThemeNameProblem(theme, kRefused);
    return error.empty() && write(theme, error);
}

bool QVKdeGlobalsIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    if (snapshot.present) {
        // The user's own value may be empty ("Theme="), but never a line of its own.
        if (!snapshot.value.empty()) error = QVThemeNameProblem(snapshot.value, kRefused);
        if (!error.empty()) return false;
        return write(snapshot.value, error);
    }
    // No value removes the key's line; an empty string would leave "Theme=" behind.
    return write(std::nullopt, error);
}

bool QVKdeGlobalsIconTheme::write(const std::optional<std::string>& value, std::string& error)
{
    // Both paths are checked before anything is touched, since the cache must also go once the
    // file has changed.
    if (globalsPath_.empty() || iconCachePath_.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    // The bus first: a change the session cannot be told of is not made at all.
    const QVSessionBus bus = QVOpenSessionBus(error);
    if (!bus) return false;
    std::string text;
    if (QVReadSettingsFile(globalsPath_, text, error) == QVFileRead::failed) return false;
    const std::string changed = value ? QVKeyFileSet(text, kThemeKey, *value) : QVKeyFileRemove(text, kThemeKey);
    // When the text already says what is wanted the file is left alone, but the cache and the
    // signal still follow, so repeating a call that failed at those steps completes it.
    if (changed != text) {
        // The text becomes empty when the section held nothing else: removing the key from
        // "[Icons]", "Theme=breeze" drops the key line and then the bare header. The file is then
        // removed instead of being left with no content.
        const bool stored = changed.empty() ? QVRemoveSettingsFile(globalsPath_, error)
                                            : QVWriteSettingsFile(globalsPath_, changed, error);
        // From here on the new setting is stored; a failure to remove the cache or to send the
        // signal returns false without undoing it.
        if (!stored) return false;
    }
    // The cache goes before the signal, so that no program reloads from it.
    return QVRemoveSettingsFile(iconCachePath_, error) && emitIconChanged(bus.get(), error);
}
