/*
 * Runs the editor's launch and its set, backup and restore actions, leaving all reading and
 * writing of Trash sets to a QVTrashTarget. Launch takes the sets that prefetchLaunchSets began to
 * read, or reads them itself, and fills current_ and backup_, which the actions later replace and
 * show in their wells. backupUnread_ keeps the folders that gave no backup, so that a later action
 * without a set can say why. A set that cannot be written or restored ends in an alert, a failed
 * backup in a log line.
 */
#include "app/QVAppDelegate.h"

#include "app/QVAlertTexts.h"
#include "app/QVPictureSize.h"
#include "app/QVStatusTexts.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/StepTrace.h"
#include "platform/ui/NSAlertPanel.h"
#include "platform/ui/NSImageView.h"
#include "platform/ui/NSRunningApplication.h"
#include "trash/QVDockTarget.h"

namespace {

using QVAlertTexts::text;

// The default pictures among the application's resources.
constexpr const char* kDefaultFullPicture = "trashfull@2x.png";
constexpr const char* kDefaultEmptyPicture = "trashempty@2x.png";

// The set's empty picture stands for the whole set. Without a set the well is handed a null image,
// so it does not keep the previous picture.
void show(NSImageView* well, const std::shared_ptr<QVSimpleTrashIcon>& icon)
{
    if (well) well->setImage(icon ? icon->empty2x() : nullptr);
}

}  // namespace

QVAppDelegate::QVAppDelegate() : QVAppDelegate(std::make_unique<QVDockTarget>()) {}

// Takes ownership of the target, which must not be null: the methods use it unchecked.
QVAppDelegate::QVAppDelegate(std::unique_ptr<QVTrashTarget> target) : target_(std::move(target)) {}

// Names the Dock target's folder even when the delegate was given another target; status texts ask
// target_ itself.
std::string QVAppDelegate::backupPath()
{
    return QVDockTarget::backupPath();
}

std::string QVAppDelegate::dockResourcesPath()
{
    return QVDockTarget::dockResourcesPath();
}

// An empty text leaves the last status standing, which lets callers pass on a notice without
// checking it.
void QVAppDelegate::showStatus(const std::string& text) const
{
    if (status_ && !text.empty()) status_(text);
}

// Logs a failure itself and sets `cause` only then, so a caller may drop the cause. A failed write
// keeps backup_ in memory, where restore can still use it.
bool QVAppDelegate::writeBackup(std::string& cause)
{
    if (!backup_) {
        NSLog(QVAlertTexts::nothingToBackUpLog(backupUnread_));
        cause = QVAlertTexts::unreadFoldersDetail(backupUnread_);
        return false;
    }
    QVTrashFailure failure;
    if (!target_->writeBackup(*backup_, failure)) {
        cause = QVAlertTexts::failureDetail(failure);
        NSLog(QVAlertTexts::backupNotWrittenLog(target_->backupLocation(), cause));
        return false;
    }
    return true;
}

// Touches no member but target_ and returns the rest by value, which lets it run on the prefetch
// thread without sharing the delegate's other state.
QVAppDelegate::LaunchSets QVAppDelegate::readLaunchSets()
{
    LaunchSets sets;
    sets.backup = target_->readBackup(sets.backupUnread);
    sets.current = target_->readCurrent(sets.currentUnread);
    return sets;
}

void QVAppDelegate::prefetchLaunchSets()
{
    // The thread starts at once and uses `this`, so the delegate must stay alive and leave target_
    // alone until the result is taken.
    launchSets_ = std::async(std::launch::async, [this] { return readLaunchSets(); });
}

void QVAppDelegate::applicationDidFinishLaunching(const NSNotification&)
{
    // get() waits for a prefetch still running and rethrows what it threw; without a prefetch the
    // future is not valid and the sets are read here.
    LaunchSets sets = launchSets_.valid() ? launchSets_.get() : readLaunchSets();
    backup_ = std::move(sets.backup);
    if (!backup_) {
        // The target's Trash becomes the backup; both folders say why, when it cannot.
        backup_ = std::move(sets.current);
        std::vector<QVAlertTexts::UnreadFolder> unread = std::move(sets.backupUnread);
        unread.insert(unread.end(), sets.currentUnread.begin(), sets.currentUnread.end());
        // Reasons are kept only when neither folder gave a set, those of the backup folder first.
        backupUnread_ = backup_ ? std::vector<QVAlertTexts::UnreadFolder>{} : unread;
        std::string cause;
        (void)writeBackup(cause);
        // sets.current was moved from above, so the set is taken from backup_; both pointers then
        // share one icon, or are both null.
        current_ = backup_;
    } else {
        backupUnread_.clear();
        current_ = std::move(sets.current);
    }
    traceStep("pictures-read");
    show(currentImage_, current_);
    show(backupImage_, backup_);
    showStatus(target_->launchStatus());
    (void)NSRunningApplication::currentApplication().activateWithOptions(NSApplicationActivateIgnoringOtherApps);
    // Comes last because its question waits for an answer, and by then the wells already have
    // their pictures.
    followChangesMadeElsewhere();
}

void QVAppDelegate::followChangesMadeElsewhere()
{
    if (const std::optional<std::string> theme = target_->themeChangedElsewhere()) {
        const int answer =
            NSRunAlertPanel(text(QVAlertTexts::kThemeChangedTitle), QVAlertTexts::themeChangedMessage(*theme),
                            text(QVAlertTexts::kApply), text(QVAlertTexts::kNotNow));
        // The default return is the first button, here Apply; any other answer goes straight on to
        // cleanUp.
        if (answer == NSAlertDefaultReturn) {
            QVTrashFailure cause;
            if (!target_->reapplyOverCurrentTheme(cause)) {
                NSRunAlertPanelWithDetail(text(QVAlertTexts::kOverwriteErrorTitle),
                                          text(QVAlertTexts::kOverwriteErrorMessage),
                                          QVAlertTexts::failureDetail(cause), text(QVAlertTexts::kOK));
            } else {
                target_->restartNecessaryServices();
                std::vector<QVAlertTexts::UnreadFolder> ignored;
                // Read again instead of assumed, since reapplying may have changed what the target
                // now shows.
                current_ = target_->readCurrent(ignored);
                show(currentImage_, current_);
            }
            showStatus(target_->takeNotice());
        }
    }
    target_->cleanUp();
}

bool QVAppDelegate::applicationShouldTerminateAfterLastWindowClosed(NSApplication&)
{
    return true;
}

void QVAppDelegate::setIconPressed(QObject*)
{
    traceStep("set-pressed");
    auto icon = QVSimpleTrashIcon::trashWithFull(fullImage_ ? fullImage_->image() : nullptr,
                                                 emptyImage_ ? emptyImage_->image() : nullptr);
    // No set came of the two pictures, so the wells are measured again to tell which one is empty
    // or has the wrong size.
    if (!icon) {
        const std::string detail =
            QVAlertTexts::inputErrorDetail(QVPictureSizeInPixels(fullImage_ ? fullImage_->image().get() : nullptr),
                                           QVPictureSizeInPixels(emptyImage_ ? emptyImage_->image().get() : nullptr));
        NSRunAlertPanelWithDetail(text(QVAlertTexts::kInputErrorTitle), text(QVAlertTexts::kInputErrorMessage),
                                  detail, text(QVAlertTexts::kOK));
        return;
    }
    setTrashIcon(std::move(icon));
}

void QVAppDelegate::setTrashIcon(std::shared_ptr<QVSimpleTrashIcon> icon)
{
    // With no set, the write counts as failed; the folders it was to come from say why.
    QVTrashFailure cause;
    if (!icon) cause.message = QVAlertTexts::unreadFoldersDetail(backupUnread_);
    // The null test comes first, so writeSet never gets a missing icon, and the message set above
    // takes precedence in failureDetail.
    if (!icon || !target_->writeSet(*icon, cause)) {
        NSRunAlertPanelWithDetail(text(QVAlertTexts::kOverwriteErrorTitle), text(QVAlertTexts::kOverwriteErrorMessage),
                                  QVAlertTexts::failureDetail(cause), text(QVAlertTexts::kOK));
        return;
    }
    traceStep("set-written");
    // Changed only after a successful write, so after a failure the well still shows the earlier
    // set.
    current_ = std::move(icon);
    show(currentImage_, current_);
    target_->restartNecessaryServices();
    showStatus(QVStatusTexts::withNotice(QVStatusTexts::trashSet(target_->trashLocation()), target_->takeNotice()));
}

void QVAppDelegate::makeBackup(QObject*)
{
    int answer = NSRunAlertPanel(text(QVAlertTexts::kBackupQuestionTitle), text(QVAlertTexts::kBackupQuestionMessage),
                                 text(QVAlertTexts::kCancel), text(QVAlertTexts::kContinue));
    // Cancel is the first button, so here the default return means stop, the reverse of the theme
    // question.
    if (answer == NSAlertDefaultReturn) return;
    backupUnread_.clear();
    // backupUnread_ was emptied first so that it holds only this reading's reasons; if no set
    // comes back, writeBackup writes nothing and reports them.
    backup_ = target_->readCurrent(backupUnread_);
    std::string cause;
    const bool made = writeBackup(cause);
    show(backupImage_, backup_);
    showStatus(made ? QVStatusTexts::backupMade(target_->backupLocation())
                    : QVStatusTexts::backupNotMade(target_->backupLocation(), cause));
}

void QVAppDelegate::restoreFromBackup(QObject*)
{
    restore();
}

void QVAppDelegate::restore()
{
    QVTrashFailure cause;
    if (!backup_) cause.message = QVAlertTexts::unreadFoldersDetail(backupUnread_);
    if (!backup_ || !target_->restoreBackup(*backup_, cause)) {
        NSRunAlertPanelWithDetail(text(QVAlertTexts::kOverwriteErrorTitle), text(QVAlertTexts::kOverwriteErrorMessage),
                                  QVAlertTexts::failureDetail(cause), text(QVAlertTexts::kOK));
        return;
    }
    // Shares the icon instead of copying it; a later set replaces the pointer current_ and leaves
    // backup_ as it is.
    current_ = backup_;
    show(currentImage_, current_);
    target_->restartNecessaryServices();
    showStatus(QVStatusTexts::withNotice(QVStatusTexts::backupRestored(target_->trashLocation()),
                                         target_->takeNotice()));
}

// Fills only the two input wells; nothing is written until setIconPressed makes a set of them.
void QVAppDelegate::backToMacPro(QObject*)
{
    if (fullImage_) fullImage_->setImage(NSImage::imageNamed(kDefaultFullPicture));
    if (emptyImage_) emptyImage_->setImage(NSImage::imageNamed(kDefaultEmptyPicture));
}
