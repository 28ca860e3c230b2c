/*
 * Shows a custom Trash on a desktop by laying a small icon theme of ours over the one in use and
 * pointing the desktop's setting at it. Sets alternate between two slot folders, while a third
 * holds the copy that a backup made over our own Trash refers to. writeSet() or restoreBackup()
 * changes the setting; restartNecessaryServices() follows, restarts the dock where the setting is
 * not live and drops the replaced folder. Disk state is the theme folders, the backup and the
 * applied record; between calls the object remembers only the replaced folder and a pending
 * notice.
 */
#include "desktop/QVDesktopTarget.h"

#include "desktop/theme/QVTrashThemeFolder.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "trash/QVDockTarget.h"

#include <array>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kBackupFolderName = "backup";
// Which of our folders the last set put in place: what a theme picked elsewhere since
// then hid.
constexpr const char* kAppliedRecordName = "applied";
constexpr std::size_t kAppliedRecordLimit = 4096;
// GTK looks in its own default theme after the chain of the theme in use, so that a
// theme that is missing, or lacks the Trash, still shows one.
constexpr const char* kToolkitDefaultTheme = "Adwaita";
constexpr int kDoubleSide = 256;
constexpr int kSingleSide = 128;

// An unset variable and an empty one both read as an empty string.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct AppliedRecord {
    std::string theme;
};

// Returns nothing unless the recorded name is one of our folders, since reapplyOverCurrentTheme()
// builds the path it reads pictures from out of it.
std::optional<AppliedRecord> readApplied(const std::string& path)
{
    const auto data = NSData::dataWithContentsOfFile(path, kAppliedRecordLimit);
    if (!data) return std::nullopt;
    std::istringstream lines(std::string(data->bytes().begin(), data->bytes().end()));
    AppliedRecord record;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("theme=", 0) == 0) record.theme = line.substr(6);
    if (!QVDesktopTarget::isOurTheme(record.theme)) return std::nullopt;
    return record;
}

QVTrashFailure failure(std::string message)
{
    QVTrashFailure cause;
    cause.message = std::move(message);
    return cause;
}

}  // namespace

QVDesktopPlaces QVDesktopPlacesOfThisUser()
{
    std::string data = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the base directory specification asks: "data" leads
    // to .local/share under HOME just as an unset variable does.
    if (data.empty() || data.front() != '/') data = environment("HOME") + "/.local/share";
    return {data + "/icons", data + "/trash-editor/desktop", QVIconThemeLookup::baseFolders()};
}

QVDesktopTarget::QVDesktopTarget(QVDesktop desktop, std::unique_ptr<QVIconThemeSetting> setting,
                                 QVDesktopPlaces places, QVVectorPictureRenderer renderer, QVDockRestarter restarter)
    : desktop_(std::move(desktop)), setting_(std::move(setting)), places_(std::move(places)),
      renderer_(std::move(renderer)), restarter_(std::move(restarter))
{
}

bool QVDesktopTarget::isOurTheme(const std::string& theme)
{
    return theme == kSlotA || theme == kSlotB || theme == kBackupTheme;
}

std::string QVDesktopTarget::backupFolder() const
{
    return stringByAppendingPathComponent(places_.dataFolder, kBackupFolderName);
}

std::string QVDesktopTarget::appliedRecordPath() const
{
    return stringByAppendingPathComponent(places_.dataFolder, kAppliedRecordName);
}

// Failure is logged here, so callers need not log it again. A caller that passes `why` gets the
// error text as well.
std::optional<std::string> QVDesktopTarget::currentTheme(std::string* why) const
{
    std::string error;
    auto theme = setting_->currentTheme(error);
    if (!theme) NSLog("Trash Editor: the icon theme of " + setting_->description() + " could not be read: " + error);
    if (why) *why = error;
    return theme;
}

// Looks through our own theme to the one beneath it: with slot A laid over "Foo" in use, this
// gives "Foo". New sets are laid over that name, so our themes never stack on each other. Nothing
// comes back when the setting cannot be read or our theme names no parent.
std::optional<std::string> QVDesktopTarget::baseTheme() const
{
    const std::optional<std::string> theme = currentTheme();
    if (!theme || !isOurTheme(*theme)) return theme;
    const std::vector<std::string> inherited = QVIconThemeLookup::inheritedThemes(places_.themeFolders, *theme);
    if (inherited.empty()) return std::nullopt;
    return inherited.front();
}

// On true both values are filled in, and callers dereference them without a further check.
bool QVDesktopTarget::readThemesInUse(std::optional<std::string>& theme, std::optional<std::string>& base,
                                      QVTrashFailure& cause) const
{
    theme = currentTheme();
    base = baseTheme();
    if (theme && base) return true;
    cause = failure("The icon theme in use could not be read from " + setting_->description() + ".");
    return false;
}

std::string QVDesktopTarget::panelTitle() const
{
    return "This desktop's Trash";
}

std::string QVDesktopTarget::launchStatus() const
{
    std::string error;
    if (!currentTheme(&error))
        return "Editing the Trash of this desktop: " + desktop_.name + ", but its icon theme cannot be read from " +
               setting_->description() + ": " + error;
    const std::optional<std::string> base = baseTheme();
    // The base can be missing here although the setting was read, namely when a theme of ours
    // shows and its parent cannot be found.
    std::string text = "Editing the Trash of this desktop: " + desktop_.name + ", icon theme " +
                       (base ? *base : std::string("unknown"));
    // Desktops ship settings that name themes they do not install; GTK then shows its own.
    if (base && !QVIconThemeLookup::themeFolder(places_.themeFolders, *base))
        text += std::string(" (not installed: ") + kToolkitDefaultTheme + " shows)";
    if (!setting_->isLive())
        text += " (set in " + setting_->description() + ", which programs read at start: the dock is restarted)";
    return text;
}

std::string QVDesktopTarget::backupLocation() const
{
    return backupFolder();
}

std::string QVDesktopTarget::trashLocation() const
{
    const std::optional<std::string> theme = currentTheme();
    return theme ? "icon theme " + *theme + " in " + setting_->description() : setting_->description();
}

// Collects four pictures, empty and full at 256 and 128 pixels, and returns null as soon as one is
// missing, so a caller never gets a half-filled set.
std::shared_ptr<QVSimpleTrashIcon> QVDesktopTarget::readThemePictures(const std::string& theme)
{
    auto set = std::make_shared<QVSimpleTrashIcon>();
    for (const std::string_view name : {QVTrashTheme::kEmptyIconName, QVTrashTheme::kFullIconName}) {
        for (const int side : {kDoubleSide, kSingleSide}) {
            auto file = QVIconThemeLookup::findIcon(places_.themeFolders, theme, name, side);
            // The fallback is chosen for each picture by itself, so a theme with only a full Trash
            // is completed from the toolkit's.
            if (!file) file = QVIconThemeLookup::findIcon(places_.themeFolders, kToolkitDefaultTheme, name, side);
            std::shared_ptr<NSImage> picture = file ? QVThemePictureAtSize(*file, side, renderer_) : nullptr;
            if (!picture) return nullptr;
            const bool empty = name == QVTrashTheme::kEmptyIconName;
            if (side == kDoubleSide) empty ? set->setEmpty2x(picture) : set->setFull2x(picture);
            else empty ? set->setEmpty(picture) : set->setFull(picture);
        }
    }
    return set;
}

std::shared_ptr<QVSimpleTrashIcon> QVDesktopTarget::readBackup(std::vector<QVUnreadFolder>& unread)
{
    const std::string folder = backupFolder();
    // The record decides whether there is a backup. Pictures in a folder without one are reported
    // as no set, and an absent folder as missing.
    if (!QVDesktopBackup::readRecord(folder)) {
        const bool there = NSFileManager::defaultManager().fileExistsAtPath(folder);
        unread.push_back({folder, there ? QVFolderProblem::noSet : QVFolderProblem::missing});
        return nullptr;
    }
    return QVReadTrashSet(folder, unread);
}

std::shared_ptr<QVSimpleTrashIcon> QVDesktopTarget::readCurrent(std::vector<QVUnreadFolder>& unread)
{
    const std::optional<std::string> theme = currentTheme();
    if (!theme) {
        unread.push_back({setting_->description(), QVFolderProblem::noSetting});
        return nullptr;
    }
    auto set = readThemePictures(*theme);
    if (!set) unread.push_back({"the icon theme " + *theme, QVFolderProblem::noIcons});
    return set;
}

// Saves `set` with the setting a restore should return to. Over the user's own theme that is a
// snapshot of the setting now; over a Trash of ours with an earlier backup, the earlier snapshot
// is carried on, as one taken now would name our folder instead of the user's choice.
bool QVDesktopTarget::writeBackup(const QVSimpleTrashIcon& set, QVTrashFailure& cause)
{
    std::optional<std::string> theme, base;
    if (!readThemesInUse(theme, base, cause)) return false;
    QVDesktopBackupRecord record{setting_->backendId(), {}, *base, {}};
    const std::optional<QVDesktopBackupRecord> earlier = QVDesktopBackup::readRecord(backupFolder());
    if (isOurTheme(*theme) && earlier) {
        // Our Trash shows: the backup keeps a copy of it under a name of its own, and
        // the user's own setting from before.
        record.setting = earlier->setting;
        record.keptTheme = std::string(kBackupTheme);
        // When the backup's theme is itself the one showing, its folder already is the copy;
        // removing it would take away the theme in use.
        if (*theme != kBackupTheme) {
            removeOurTheme(kBackupTheme);
            if (!writeOurTheme(kBackupTheme, *base, set, cause)) return false;
        }
    } else {
        std::string error;
        const std::optional<QVSettingSnapshot> snapshot = setting_->snapshot(error);
        if (!snapshot) {
            cause = failure("The icon-theme setting of " + setting_->description() + " could not be read: " + error);
            return false;
        }
        record.setting = *snapshot;
    }
    // Comes after the kept theme's folder is written, so the new record does not name a folder
    // that failed to be made.
    return QVDesktopBackup::write(backupFolder(), record, set, cause);
}

bool QVDesktopTarget::writeOurTheme(std::string_view folder, const std::string& base, const QVSimpleTrashIcon& set,
                                    QVTrashFailure& cause)
{
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(places_.iconsFolder)) (void)files.createDirectoryAtPath(places_.iconsFolder, true);
    // The base is passed on with the description; baseTheme() finds it again as the first
    // inherited theme.
    const QVTrashTheme::ThemeDescription description{std::string(folder), "Trash Editor over " + base, base};
    std::string error;
    if (QVTrashTheme::writeTheme(places_.iconsFolder, description, set, error)) return true;
    cause = failure("The icon theme " + std::string(folder) + " could not be written into " + places_.iconsFolder +
                    ": " + error);
    return false;
}

// The result is ignored because the folder is often not there, as when a slot is used for the
// first time.
void QVDesktopTarget::removeOurTheme(std::string_view folder)
{
    const std::string path = stringByAppendingPathComponent(places_.iconsFolder, std::string(folder));
    (void)NSFileManager::defaultManager().removeItemAtPath(path);
}

// Writes the new theme in full before the setting names it, so a failure up to then leaves the
// desktop on its present theme. The replaced folder stays on disk until restartNecessaryServices()
// runs.
bool QVDesktopTarget::writeSet(const QVSimpleTrashIcon& set, QVTrashFailure& cause)
{
    std::optional<std::string> theme, base;
    if (!readThemesInUse(theme, base, cause)) return false;
    // A desktop reloads its icons when the theme's name changes, not when files of the
    // theme in use do: each set takes the folder that is not in use.
    const std::string_view slot = *theme == kSlotA ? kSlotB : kSlotA;
    // With A showing, B is cleared and filled; with B, the backup's theme or a foreign one
    // showing, it is A. Remains of an earlier set in that slot must not mix with the new pictures.
    removeOurTheme(slot);
    QVTrashTheme::removeLeftovers(places_.iconsFolder, kFolderPrefix);
    if (!writeOurTheme(slot, *base, set, cause)) return false;
    std::string error;
    if (!setting_->setTheme(std::string(slot), error)) {
        // The setting did not take the new name, so the folder just written is of no use.
        removeOurTheme(slot);
        cause = failure("The icon theme could not be switched in " + setting_->description() + ": " + error);
        return false;
    }
    const std::string applied = "theme=" + std::string(slot) + "\n";
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(places_.dataFolder))
        (void)files.createDirectoryAtPath(places_.dataFolder, true, NSFileAttributes{0700});
    // A failure is only logged, since the desktop has already switched to the new theme by now.
    if (!NSWriteFileAtomically(appliedRecordPath(), {reinterpret_cast<const std::uint8_t*>(applied.data()),
                                                     applied.size()}))
        NSLog("Trash Editor: " + appliedRecordPath() + " could not be written");
    const std::optional<QVDesktopBackupRecord> backup = QVDesktopBackup::readRecord(backupFolder());
    const bool backupKeepsIt = backup && backup->keptTheme == *theme;
    // Going from A to B remembers A for removal. A user's own theme is never remembered, nor is a
    // folder the backup names, because a later restore needs it.
    previousFolder_ = isOurTheme(*theme) && !backupKeepsIt ? *theme : std::string();
    return true;
}

void QVDesktopTarget::restartDockUnlessLive()
{
    // A live setting reaches the dock without a restart. The restarter may be empty, and then
    // nothing is restarted and no notice is left.
    if (setting_->isLive() || !restarter_) return;
    std::string error;
    switch (restarter_(error)) {
    case QVPlankRestart::Result::restarted: break;
    case QVPlankRestart::Result::notRunning:
        notice_ = "The dock is not running: it shows the new Trash when it next starts.";
        break;
    case QVPlankRestart::Result::failed:
        notice_ = "The dock could not be restarted (" + error + "): it shows the new Trash when it next starts.";
        NSLog("Trash Editor: " + notice_);
        break;
    }
}

void QVDesktopTarget::restartNecessaryServices()
{
    // What was done and where, the editor says itself (trashLocation); the notice only
    // adds what kept the dock from showing it.
    restartDockUnlessLive();
    // Only once the setting names the new folder and the dock has read it does the
    // folder it replaced go.
    if (!previousFolder_.empty()) removeOurTheme(previousFolder_);
    // Forgotten once handled, so a second call without a new set in between removes nothing.
    previousFolder_.clear();
}

// The pictures passed in are not used: putting the setting back makes the desktop show the Trash
// of the theme it names.
bool QVDesktopTarget::restoreBackup(const QVSimpleTrashIcon&, QVTrashFailure& cause)
{
    const std::optional<QVDesktopBackupRecord> record = QVDesktopBackup::readRecord(backupFolder());
    if (!record) {
        cause = failure("The backup in " + backupFolder() + " holds no record of the icon-theme setting.");
        return false;
    }
    // The saved value has a meaning only to the backend it was read from, so another backend's is
    // refused before anything changes.
    if (record->backendId != setting_->backendId()) {
        cause = failure("The backup was made on a desktop that keeps its icon theme in " + record->backendId +
                        "; this one keeps it in " + setting_->description() + ".");
        return false;
    }
    // The setting goes back first: our folders go only once nothing names them.
    std::string error;
    // A backup of our own Trash returns to its kept theme; otherwise the user's setting goes back,
    // including the case that they had set none.
    const bool restored = record->keptTheme.empty() ? setting_->restore(record->setting, error)
                                                    : setting_->setTheme(record->keptTheme, error);
    if (!restored) {
        cause = failure("The icon-theme setting of " + setting_->description() + " could not be put back: " + error);
        return false;
    }
    (void)NSFileManager::defaultManager().removeItemAtPath(appliedRecordPath());
    for (const std::string_view slot : {kSlotA, kSlotB}) removeOurTheme(slot);
    // After a return to the kept theme the setting names this folder, so it has to stay.
    if (record->keptTheme != kBackupTheme) removeOurTheme(kBackupTheme);
    // A folder remembered by an earlier set could be the one just restored;
    // restartNecessaryServices() would then delete it.
    previousFolder_.clear();
    return true;
}

// Hands the notice out once; the exchange leaves it empty, so the next call returns nothing new.
std::string QVDesktopTarget::takeNotice()
{
    return std::exchange(notice_, std::string());
}

// Gives the name of a foreign theme that now hides our Trash. Without an applied record there is
// no Trash of ours to hide, and with one of our themes in use nothing is hidden. Ask before
// cleanUp(), which deletes the record once a foreign theme is in use.
std::optional<std::string> QVDesktopTarget::themeChangedElsewhere()
{
    if (!readApplied(appliedRecordPath())) return std::nullopt;
    const std::optional<std::string> theme = currentTheme();
    if (!theme || isOurTheme(*theme)) return std::nullopt;
    return theme;
}

// Takes the pictures of the last set from its theme folder and lays them over the theme now in
// use. It needs the applied record and that folder, both of which cleanUp() may remove, so it has
// to run first.
bool QVDesktopTarget::reapplyOverCurrentTheme(QVTrashFailure& cause)
{
    const std::optional<AppliedRecord> applied = readApplied(appliedRecordPath());
    const std::string folder = applied ? stringByAppendingPathComponent(places_.iconsFolder, applied->theme) : "";
    const std::string places = stringByAppendingPathComponent(folder, "256x256/places");
    std::shared_ptr<QVSimpleTrashIcon> set;
    if (applied) {
        set = QVSimpleTrashIcon::trashWithFull(
            NSImage::initWithContentsOfFileInFolder(places, std::string(QVTrashTheme::kFullIconName) + ".png"),
            NSImage::initWithContentsOfFileInFolder(places, std::string(QVTrashTheme::kEmptyIconName) + ".png"));
    }
    if (!set) {
        cause = failure("The pictures of the last Trash could not be read from " +
                        (folder.empty() ? places_.iconsFolder : folder) + ".");
        return false;
    }
    // The pictures must be loaded by now: over a foreign theme writeSet() clears slot A, which may
    // be the folder they came from.
    return writeSet(*set, cause);
}

void QVDesktopTarget::cleanUp()
{
    const std::optional<std::string> theme = currentTheme();
    // Without knowing which theme is in use, any of the folders might be the one showing, so
    // nothing is removed.
    if (!theme) return;
    const std::optional<QVDesktopBackupRecord> backup = QVDesktopBackup::readRecord(backupFolder());
    for (const std::string_view folder : {kSlotA, kSlotB, kBackupTheme}) {
        // Two folders can be spared: the one the setting names and the one the backup would return
        // to.
        if (*theme == folder || (backup && backup->keptTheme == folder)) continue;
        removeOurTheme(folder);
    }
    QVTrashTheme::removeLeftovers(places_.iconsFolder, kFolderPrefix);
    // While a theme of ours shows, the record stays, as themeChangedElsewhere() needs it to notice
    // a later change.
    if (!isOurTheme(*theme)) (void)NSFileManager::defaultManager().removeItemAtPath(appliedRecordPath());
}

std::unique_ptr<QVTrashTarget> QVMakeDesktopTarget(QVVectorPictureRenderer renderer)
{
    const QVDesktop desktop = QVDetectDesktop(QVReadSessionFacts());
    std::unique_ptr<QVIconThemeSetting> setting = QVIconThemeSettingFor(desktop);
    // Logged before the setting is moved into the target; afterwards this pointer is null.
    NSLog("Trash Editor: this desktop is " + desktop.name + "; its icon theme is set in " + setting->description());
    return std::make_unique<QVDesktopTarget>(desktop, std::move(setting), QVDesktopPlacesOfThisUser(),
                                             std::move(renderer), [](std::string& error) {
                                                 return QVPlankRestart::restart(error);
                                             });
}
