/*
 * Edits the theme line in the config file of a running xsettingsd and has the daemon reread it.
 * The constructor works out once, from the pid, which file that daemon uses; reads and writes then
 * share this path, and an empty path is reported as an error. setTheme and restore check the name
 * and go through write(), which reads the text, changes the one key, replaces the file if it
 * differs and ends in reload(). reload() verifies the process again before it sends the signal.
 */
#include "desktop/settings/QVXsettingsdIconTheme.h"

#include "desktop/settings/QVKeyFileLines.h"
#include "desktop/settings/QVSettingsFile_p.h"
#include "desktop/settings/QVThemeName.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QVKeyFileKey kThemeKey{"", QVXsettingsdIconTheme::kSetting, QVKeyFileSyntax::spaced};
// A string value is written between double quotes, and a backslash escapes.
constexpr std::string_view kRefused = "\"\\";

std::string procFile(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// The file given on its command line, made absolute against its working folder.
std::string configFromCommandLine(pid_t pid)
{
    std::string commandLine, ignored;
    if (QVReadSettingsFile(procFile(pid, "cmdline"), commandLine, ignored) != QVFileRead::read) return {};
    std::vector<std::string> arguments;
    // The kernel ends each argument with a NUL: "xsettingsd\0-c\0f\0" gives three arguments and no
    // empty fourth. If the last NUL is missing, the oversized length simply takes the rest.
    for (std::size_t start = 0; start < commandLine.size();) {
        const std::size_t end = commandLine.find('\0', start);
        arguments.push_back(commandLine.substr(start, end - start));
        start = end == std::string::npos ? commandLine.size() : end + 1;
    }
    std::string path;
    // Starts at 1 to pass over the program's name. A later option overwrites an earlier one, so
    // the last wins.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Three spellings are understood: "-c f" or "--config f" as two words, "--config=f" with
        // its 9 leading characters cut, and "-cf" with 2 cut. A "-c" with nothing after it is
        // ignored.
        if ((arguments[i] == "-c" || arguments[i] == "--config") && i + 1 < arguments.size()) path = arguments[++i];
        else if (arguments[i].starts_with("--config=")) path = arguments[i].substr(9);
        else if (arguments[i].starts_with("-c") && arguments[i].size() > 2) path = arguments[i].substr(2);
    }
    if (path.empty() || path.front() == '/') return path;
    char cwd[4096];
    // readlink writes no terminating NUL, so the string is built from the returned length. If the
    // link cannot be read, the result is empty and findConfig goes on to the usual places.
    const ssize_t length = ::readlink(procFile(pid, "cwd").c_str(), cwd, sizeof cwd - 1);
    return length > 0 ? std::string(cwd, static_cast<std::size_t>(length)) + "/" + path : std::string();
}

std::string findConfig(pid_t pid)
{
    if (std::string given = configFromCommandLine(pid); !given.empty()) return given;
    const std::string home = QVUserFolder(nullptr, ".xsettingsd");
    const std::string config = QVUserFolder("XDG_CONFIG_HOME", ".config");
    struct stat info {};
    if (!config.empty() && ::stat(home.c_str(), &info) != 0) {
        const std::string xdg = config + "/xsettingsd/xsettingsd.conf";
        if (::stat(xdg.c_str(), &info) == 0) return xdg;
    }
    return home;
}

// Undoes the quoting that write() adds: "Adwaita" in quotes gives the bare name, and a value
// without quotes passes unchanged. The size test keeps a lone quote from counting as both ends.
std::string unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

QVXsettingsdIconTheme::QVXsettingsdIconTheme(pid_t pid) : pid_(pid), configPath_(findConfig(pid)) {}

std::string QVXsettingsdIconTheme::description() const
{
    return std::string("xsettingsd ") + kSetting + " in " + configPath_;
}

std::optional<QVSettingSnapshot> QVXsettingsdIconTheme::snapshot(std::string& error)
{
    if (configPath_.empty()) {
        error = "HOME is not set";
        return {};
    }
    std::string text;
    // A missing file is no failure: the text stays empty, no line is found, and the snapshot says
    // "not present".
    if (QVReadSettingsFile(configPath_, text, error) == QVFileRead::failed) return {};
    const std::optional<std::string> value = QVKeyFileValue(text, kThemeKey);
    if (!value) return QVSettingSnapshot{};
    return QVSettingSnapshot{true, unquoted(*value)};
}

std::optional<std::string> QVXsettingsdIconTheme::currentTheme(std::string& error)
{
    const std::optional<QVSettingSnapshot> now = snapshot(error);
    if (!now) return {};
    return now->present ? now->value : std::string(kQVGtkDefaultIconTheme);
}

bool QVXsettingsdIconTheme::setTheme(const std::string& theme, std::string& error)
{
    error = QVThemeNameProblem(theme, kRefused);
    return error.empty() && write(theme, error);
}

bool QVXsettingsdIconTheme::restore(const QVSettingSnapshot& snapshot, std::string& error)
{
    if (snapshot.present) {
        // A saved value gets the same check as a new name, because write() puts it between quotes
        // without escaping anything.
        error = QVThemeNameProblem(snapshot.value, kRefused);
        if (!error.empty()) return false;
        return write(snapshot.value, error);
    }
    // No value means the line is removed, not set to the default, so the file again says nothing
    // about the theme.
    return write(std::nullopt, error);
}

bool QVXsettingsdIconTheme::write(const std::optional<std::string>& theme, std::string& error)
{
    if (configPath_.empty()) {
        error = "HOME is not set";
        return false;
    }
    std::string text;
    // Stopping on a failed read matters: going on with an empty text would replace the user's
    // whole file with the one line. A missing file does go on as empty text.
    if (QVReadSettingsFile(configPath_, text, error) == QVFileRead::failed) return false;
    const std::string changed =
        theme ? QVKeyFileSet(text, kThemeKey, "\"" + *theme + "\"") : QVKeyFileRemove(text, kThemeKey);
    // An emptied file stays: xsettingsd, finding no file on SIGHUP, would keep
    // handing out the value it has.
    if (changed != text && !QVWriteSettingsFile(configPath_, changed, error)) return false;
    // Signals even when the text was already right, so a daemon that has not reread the file since
    // an earlier edit catches up.
    return reload(error);
}

bool QVXsettingsdIconTheme::reload(std::string& error) const
{
    // The pid was read at start: make sure it is still that daemon of ours before
    // signalling it.
    std::string name;
    struct stat info {};
    // The name must match in full once its line break is cut, and the process must belong to our
    // user. Whichever test fails, the message below replaces what the read left in `error`.
    if (QVReadSettingsFile(procFile(pid_, "comm"), name, error) != QVFileRead::read ||
        name.substr(0, name.find('\n')) != "xsettingsd" || ::stat(procFile(pid_, "").c_str(), &info) != 0 ||
        info.st_uid != ::geteuid()) {
        error = "xsettingsd (pid " + std::to_string(pid_) + ") is no longer running";
        return false;
    }
    // SIGHUP makes xsettingsd reread its config. Success means that the signal was sent, not that
    // the daemon has already applied the file.
    if (::kill(pid_, SIGHUP) == 0) return true;
    error = "cannot signal xsettingsd (pid " + std::to_string(pid_) + "): " + std::strerror(errno);
    return false;
}
