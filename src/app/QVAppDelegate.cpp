#include "app/QVAppDelegate.h"

#include "app/QVAlertTexts.h"
#include "platform/foundation/NSFileManager.h"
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

void show(NSImageView* well, const std::shared_ptr<QVSimpleTrashIcon>& icon)
{
    if (well) well->setImage(icon ? icon->empty2x() : nullptr);
}

void writeIgnoringResult(const std::shared_ptr<QVSimpleTrashIcon>& icon, const std::string& folder)
{
    if (icon) (void)icon->writeToDirectory(folder);
}

}  // namespace

std::string QVAppDelegate::backupPath()
{
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(kBackupPath))
        (void)files.createDirectoryAtPath(kBackupPath, true, NSFileAttributes{kBackupPermissions});
    return kBackupPath;
}

std::string QVAppDelegate::dockResourcesPath()
{
    return kDockResourcesPath;
}

void QVAppDelegate::applicationDidFinishLaunching(const NSNotification&)
{
    backup_ = QVTrashIcon::trashAppropriateForDirectory(backupPath());
    if (!backup_) {
        backup_ = QVTrashIcon::trashAppropriateForDirectory(dockResourcesPath());
        writeIgnoringResult(backup_, backupPath());
        current_ = backup_;
    } else {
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
    if (!icon) {
        NSRunAlertPanel(QVAlertTexts::kInputErrorTitle, QVAlertTexts::kInputErrorMessage, QVAlertTexts::kOK);
        return;
    }
    setTrashIcon(std::move(icon));
}

void QVAppDelegate::setTrashIcon(std::shared_ptr<QVSimpleTrashIcon> icon)
{
    if (!icon || !icon->writeToDirectory(dockResourcesPath())) {
        NSRunAlertPanel(QVAlertTexts::kOverwriteErrorTitle, QVAlertTexts::kOverwriteErrorMessage, QVAlertTexts::kOK);
        return;
    }
    current_ = std::move(icon);
    show(currentImage_, current_);
    QVTrashIcon::restartNecessaryServices();
}

void QVAppDelegate::makeBackup(QObject*)
{
    int answer = NSRunAlertPanel(QVAlertTexts::kBackupQuestionTitle, QVAlertTexts::kBackupQuestionMessage,
                                 QVAlertTexts::kCancel, QVAlertTexts::kContinue);
    if (answer == NSAlertDefaultReturn) return;
    backup_ = QVTrashIcon::trashAppropriateForDirectory(dockResourcesPath());
    writeIgnoringResult(backup_, backupPath());
    show(backupImage_, backup_);
}

void QVAppDelegate::restoreFromBackup(QObject*)
{
    setTrashIcon(backup_);
}

void QVAppDelegate::backToMacPro(QObject*)
{
    if (fullImage_) fullImage_->setImage(NSImage::imageNamed(kDefaultFullPicture));
    if (emptyImage_) emptyImage_->setImage(NSImage::imageNamed(kDefaultEmptyPicture));
}
