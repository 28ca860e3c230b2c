/*
 * Keeps the icon theme as one key in GTK's settings.ini, with the whole file as the unit of
 * backup. Both currentTheme and setTheme start from snapshot, which reads the file's text; the
 * first picks the key out of it, the second changes that key and writes the text back. A restore
 * skips the key altogether and puts back the saved bytes, or removes the file. The path is fixed
 * at construction, and an empty path means no config folder is known.
 */
#include "desktop/settings/QVGtkSettingsIniIconTheme.h"

#include "desktop/settings/QVKeyFileLines.h"
#include "desktop/settings/QVSettingsFile_p.h"
#include "desktop/settings/QVThemeName.h"

namespace {

const QVKeyFileKey kThemeKey{QVGtkSettingsIniIconTheme::kGroup, QVGtkSettingsIniIconTheme::kKey, QVKeyFileSyntax::ini};
// GKeyFile reads a backslash as the start of an escape.
constexpr std::string_view kRefused = "\\";

std::string settingsPathNow()
{
    const std::string config = QVUserFolder("XDG_CONFIG_HOME", ".config");
    // An empty folder stays empty, so that callers can report it; appending to it would name a
    // file under the root folder.
    return config.empty() ? config : config + "/gtk-3.0/settings.ini";
}

}  // namespace

QVGtkSettingsIniIconTheme::QVGtkSettingsIniIconTheme() : settingsPath_(settingsPathNow()) {}

std::string QVGtkSettingsIniIconTheme::description() const
{
    return "GTK settings.ini [" + std::string(kGroup) + "] " + kKey;
}

std::optional<std::string> QVGtkSettingsIniIconTheme::currentTheme(std::string& error)
{
    const std::optional<QVSettingSnapshot> file = snapshot(error);
    if (!file) return {};
    const std::optional<std::string> value = QVKeyFileValue(file->value, kThemeKey);
    // A key with nothing after the '=' counts as unset and gives the default too.
    return value && !value->empty() ? *value : std::string(kQVGtkDefaultIconTheme);
}

std::optional<QVSettingSnapshot> QVGtkSettingsIniIconTheme::snapshot(std::string& error)
{
    if (settingsPath_.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return {};
    }
    QVSettingSnapshot file;
    const QVFileRead read = QVReadSettingsFile(settingsPath_, file.value, error);
    if (read == QVFileRead::failed) return {};
    // Only a failed read is an error. Any other result short of `read` leaves `present` false, and
    // restore answers that by removing the file.
    file.present = read == QVFileRead::read;
    return file;
}

bool QVGtkSettingsIniIconTheme::setTheme(const std::string& theme, std::string& error)
{
    error = QVThemeNameProblem(theme, kRefused);
    if (!error.empty()) return false;
    const std::optional<QVSettingSnapshot> file = snapshot(error);
    // Other lines keep their bytes. From an empty text and the theme "Papirus" comes "[Settings]",
    // then "gtk-icon-theme-name=Papirus".
    return file && QVWriteSettingsFile(settingsPath_, QVKeyFileSet(file->value, kThemeKey, theme), error);
}

bool QVGtkSettingsIniIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    if (settingsPath_.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    if (!snapshot.present) return QVRemoveSettingsFile(settingsPath_, error);
    // Checked before the write, so an oversized backup leaves the present file as it is.
    if (snapshot.value.size() > kQVSettingsFileMaxLength) {
        error = "the saved settings.ini is larger than any this tool reads";
        return false;
    }
    return QVWriteSettingsFile(settingsPath_, snapshot.value, error);
}
