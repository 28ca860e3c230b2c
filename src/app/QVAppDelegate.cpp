/*
 * Keeps two Trash sets, the current one and the backup, in step with the Dock's resource folder,
 * the backup folder and the image wells. At launch the backup is read first; if there is none, the
 * Dock's set becomes the backup before anything can replace it. New pictures and restored backups
 * both go through setTrashIcon, which writes the files, then updates the current set and restarts
 * the services. The reasons a backup could not be read are kept in backupUnread_, so that a later
 * restore can explain why it has nothing to write.
 */
#include "app/QVAppDelegate.h"

#include "app/QVAlertTexts.h"
#include "app/QVPictureSize.h"
#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/ui/NSAlertPanel.h"
#include "platform/ui/NSImageView.h"
#include "platform/ui/NSRunningApplication.h"
#include "trash/QVTrashIcon.h"

namespace {

constexpr const char* kBackupPath = "/Users/Shared/.dock_trash_backup";
constexpr const char* kDockResourcesPath = "/System/Library/CoreServices/Dock.app/Contents/Resources";
// Only the superuser writes the backup, and the backup is written back into a system
// folder: a folder that others could write would let any user plant the next restore.
constexpr mode_t kBackupPermissions = 0755;
// The default pictures among the application's resources.
constexpr const char* kDefaultFullPicture = "trashfull@2x.png";
constexpr const char* kDefaultEmptyPicture = "trashempty@2x.png";

// A set is represented by its empty-Trash picture alone. Without a set the well is given null, so
// it does not go on showing an earlier one.
void show(NSImageView* well, const std::shared_ptr<QVSimpleTrashIcon>& icon)
{
    if (well) well->setImage(icon ? icon->empty2x() : nullptr);
}

// Writes the set into the folder; on failure `cause` names the file and the reason.
bool writeSet(const QVSimpleTrashIcon& icon, const std::string& folder, std::string& cause)
{
    // The last write failure is shared state: without clearing it, a failure from an earlier write
    // could be reported as the cause of this one.
    NSClearLastWriteFailure();
    if (icon.writeToDirectory(folder)) return true;
    const NSWriteFailure failure = NSLastWriteFailure();
    // No recorded path means that no file write failed, so the set must have failed before that,
    // while being encoded.
    cause = failure.path.empty() ? QVAlertTexts::encodeFailureDetail(folder)
                                 : QVAlertTexts::writeFailureDetail(failure.path, failure.error);
    return false;
}

// Meant for a folder that has already failed to give a set: the pictures are not examined again,
// so noSet is simply what remains once the folder exists and can be listed.
QVAlertTexts::FolderProblem problemOf(const std::string& folder)
{
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(folder)) return QVAlertTexts::FolderProblem::missing;
    if (!files.contentsOfDirectoryAtPath(folder)) return QVAlertTexts::FolderProblem::unreadable;
    return QVAlertTexts::FolderProblem::noSet;
}

}  // namespace

std::string QVAppDelegate::backupPath()
{
    NSFileManager& files = NSFileManager::defaultManager();
    // A failed creation is not reported here; the path is returned all the same, and reading or
    // writing there then fails with its own reason.
    if (!files.fileExistsAtPath(kBackupPath))
        (void)files.createDirectoryAtPath(kBackupPath, true, NSFileAttributes{kBackupPermissions});
    return kBackupPath;
}

std::string QVAppDelegate::dockResourcesPath()
{
    return kDockResourcesPath;
}

std::shared_ptr<QVSimpleTrashIcon> QVAppDelegate::readSet(const std::string& folder,
                                                           std::vector<QVAlertTexts::UnreadFolder>& unread)
{
    // Reasons are appended, not replaced, so one list can gather several folders; a caller that
    // reuses a list has to clear it first.
    auto set = QVTrashIcon::trashAppropriateForDirectory(folder);
    if (!set) unread.push_back({folder, problemOf(folder)});
    return set;
}

void QVAppDelegate::writeBackup()
{
    // The folder is asked for first, as it is made when nothing is at its path even
    // when there is no set to write into it.
    const std::string folder = backupPath();
    // Relies on backupUnread_ having been filled by the same read that left backup_ null.
    if (!backup_) {
        NSLog(QVAlertTexts::nothingToBackUpLog(backupUnread_));
        return;
    }
    std::string cause;
    if (!writeSet(*backup_, folder, cause)) NSLog(QVAlertTexts::backupNotWrittenLog(folder, cause));
}

void QVAppDelegate::applicationDidFinishLaunching(const NSNotification&)
{
    std::vector<QVAlertTexts::UnreadFolder> unread;
    // backupPath() makes a missing folder before it is read, so on a first start the reason
    // recorded is normally noSet, not missing.
    backup_ = readSet(backupPath(), unread);
    if (!backup_) {
        backup_ = readSet(dockResourcesPath(), unread);
        // If both reads failed, the list holds two entries, the backup folder and then the Dock's;
        // if the second succeeded, the first failure no longer matters and is dropped.
        backupUnread_ = backup_ ? std::vector<QVAlertTexts::UnreadFolder>{} : unread;
        writeBackup();
        current_ = backup_;
    } else {
        backupUnread_.clear();
        current_ = QVTrashIcon::trashAppropriateForDirectory(dockResourcesPath());
    }
    show(currentImage_, current_);
    show(backupImage_, backup_);
    (void)NSRunningApplication::currentApplication().activateWithOptions(NSApplicationActivateIgnoringOtherApps);
}

bool QVAppDelegate::applicationShouldTerminateAfterLastWindowClosed(NSApplication&)
{
    return true;
}

void QVAppDelegate::setIconPressed(QObject*)
{
    auto icon = QVSimpleTrashIcon::trashWithFull(fullImage_ ? fullImage_->image() : nullptr,
                                                 emptyImage_ ? emptyImage_->image() : nullptr);
    // No set could be made, so the wells are measured again, only to tell the user which one is at
    // fault.
    if (!icon) {
        const std::string detail =
            QVAlertTexts::inputErrorDetail(QVPictureSizeInPixels(fullImage_ ? fullImage_->image().get() : nullptr),
                                           QVPictureSizeInPixels(emptyImage_ ? emptyImage_->image().get() : nullptr));
        NSRunAlertPanelWithDetail(QVAlertTexts::kInputErrorTitle, QVAlertTexts::kInputErrorMessage, detail,
                                  QVAlertTexts::kOK);
        return;
    }
    setTrashIcon(std::move(icon));
}

void QVAppDelegate::setTrashIcon(std::shared_ptr<QVSimpleTrashIcon> icon)
{
    // With no set, the write counts as failed; the folders it was to come from say why.
    std::string cause;
    if (!icon) cause = QVAlertTexts::unreadFoldersDetail(backupUnread_);
    // The order of the test matters: a null icon stops it before the dereference, and leaves the
    // cause set above in place.
    if (!icon || !writeSet(*icon, dockResourcesPath(), cause)) {
        NSRunAlertPanelWithDetail(QVAlertTexts::kOverwriteErrorTitle, QVAlertTexts::kOverwriteErrorMessage, cause,
                                  QVAlertTexts::kOK);
        return;
    }
    // Reached only after a successful write, so a failure leaves the current set and its well as
    // they were and restarts nothing.
    current_ = std::move(icon);
    show(currentImage_, current_);
    QVTrashIcon::restartNecessaryServices();
}

void QVAppDelegate::makeBackup(QObject*)
{
    int answer = NSRunAlertPanel(QVAlertTexts::kBackupQuestionTitle, QVAlertTexts::kBackupQuestionMessage,
                                 QVAlertTexts::kCancel, QVAlertTexts::kContinue);
    // The default return stands for the first button, Cancel.
    if (answer == NSAlertDefaultReturn) return;
    // readSet appends, so reasons left from launch would otherwise turn up again in the log and in
    // a later restore's alert.
    backupUnread_.clear();
    backup_ = readSet(dockResourcesPath(), backupUnread_);
    writeBackup();
    show(backupImage_, backup_);
}

void QVAppDelegate::restoreFromBackup(QObject*)
{
    // Passes a second shared reference, so the move inside setTrashIcon leaves backup_ in place
    // for another restore.
    setTrashIcon(backup_);
}

void QVAppDelegate::backToMacPro(QObject*)
{
    // Only fills the input wells; nothing is written to the Dock until setIconPressed runs.
    if (fullImage_) fullImage_->setImage(NSImage::imageNamed(kDefaultFullPicture));
    if (emptyImage_) emptyImage_->setImage(NSImage::imageNamed(kDefaultEmptyPicture));
}
