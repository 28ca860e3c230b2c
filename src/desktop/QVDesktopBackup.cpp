/*
 * Stores and reads the desktop backup as a folder: the Trash pictures, a record of key=value lines
 * and, when the user had set a theme, the setting's value in a file beside it. The record stands
 * for the whole backup: write() removes it before touching anything else and writes it again at
 * the end, and readRecord() returns nothing without it. Both sides must agree on the keys and on
 * when the value file counts.
 */
#include "desktop/QVDesktopBackup.h"

#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "trash/QVDockTarget.h"

#include <sstream>

namespace {

constexpr const char* kRecordName = "record";
constexpr const char* kSettingValueName = "setting-value";
// The record is a few short lines; anything larger is not ours.
constexpr std::size_t kRecordLimit = 64 * 1024;
constexpr mode_t kFolderPermissions = 0700;

std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit)
{
    const std::shared_ptr<NSData> data = NSData::dataWithContentsOfFile(path, limit);
    if (!data) return std::nullopt;
    const auto bytes = data->bytes();
    return std::string(bytes.begin(), bytes.end());
}

bool writeText(const std::string& path, const std::string& text, QVTrashFailure& cause)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    // Cleared first, so that a failure read below belongs to this write and not to an earlier one.
    NSClearLastWriteFailure();
    if (NSWriteFileAtomically(path, {first, text.size()})) return true;
    const NSWriteFailure failure = NSLastWriteFailure();
    cause = QVTrashFailure{{}, failure.path.empty() ? path : failure.path, failure.error, {}};
    return false;
}

// The record has no escaping: a line break inside a value would end it early and could start a
// line that reads as another key.
bool plainLine(const std::string& text)
{
    return text.find_first_of("\n\r") == std::string::npos;
}

}  // namespace

namespace QVDesktopBackup {

std::optional<QVDesktopBackupRecord> readRecord(const std::string& folder)
{
    const auto text = readSmallFile(stringByAppendingPathComponent(folder, kRecordName), kRecordLimit);
    if (!text) return std::nullopt;
    QVDesktopBackupRecord record;
    std::istringstream lines(*text);
    std::string line;
    bool sawBackend = false, sawPresent = false, sawBase = false;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign, so "base-theme=a=b" gives the value "a=b". Lines
        // without one and unknown keys are skipped, and the last of repeated keys counts.
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "backend") record.backendId = value, sawBackend = true;
        else if (key == "set-by-user") record.setting.present = value == "yes", sawPresent = true;
        else if (key == "base-theme") record.baseTheme = value, sawBase = true;
        else if (key == "kept-theme") record.keptTheme = value;
    }
    // A record cut off in the middle lacks one of these keys. The kept theme may be missing, as
    // write() leaves its line out when it is empty.
    if (!sawBackend || !sawPresent || !sawBase) return std::nullopt;
    if (record.setting.present) {
        // The value has a file of its own, so it may hold line breaks. When it was set but cannot
        // be read, the whole record is refused rather than restored with an empty value.
        const auto value = readSmallFile(stringByAppendingPathComponent(folder, kSettingValueName), 16 << 20);
        if (!value) return std::nullopt;
        record.setting.value = *value;
    }
    return record;
}

bool write(const std::string& folder, const QVDesktopBackupRecord& record, const QVSimpleTrashIcon& set,
           QVTrashFailure& cause)
{
    // Checked before anything is touched, so a refused record leaves an earlier backup as it was.
    if (!plainLine(record.backendId) || !plainLine(record.baseTheme) || !plainLine(record.keptTheme)) {
        cause.message = "The backup could not be written: the theme name " + record.baseTheme +
                        " holds a line break.";
        return false;
    }
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(folder) &&
        !files.createDirectoryAtPath(folder, true, NSFileAttributes{kFolderPermissions})) {
        cause.message = "The folder " + folder + " could not be made.";
        return false;
    }
    // The record goes last and first goes away: a backup cut short has none.
    (void)files.removeItemAtPath(stringByAppendingPathComponent(folder, kRecordName));
    if (!QVWriteTrashSet(set, folder, cause)) return false;
    // Without a value set by the user no file is written; one left from an earlier backup is not
    // read, because the record then says "no".
    if (record.setting.present &&
        !writeText(stringByAppendingPathComponent(folder, kSettingValueName), record.setting.value, cause))
        return false;
    const std::string text = "backend=" + record.backendId + "\nset-by-user=" +
                             (record.setting.present ? "yes" : "no") + "\nbase-theme=" + record.baseTheme + "\n" +
                             (record.keptTheme.empty() ? "" : "kept-theme=" + record.keptTheme + "\n");
    return writeText(stringByAppendingPathComponent(folder, kRecordName), text, cause);
}

}  // namespace QVDesktopBackup
