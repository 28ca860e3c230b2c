#pragma once
// The controller of the main window: reads the backup and the target's Trash at launch
// and carries out the four buttons. It holds the two Trash sets and the target they
// go to (the Dock's folder, or this desktop's icon theme); the wells belong to the
// window, which outlives it.

#include "app/QVAlertTexts.h"
#include "platform/ui/NSApplication.h"
#include "trash/QVSimpleTrashIcon.h"
#include "trash/QVTrashTarget.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class NSImageView;
class QObject;
class QWidget;

class QVAppDelegate : public NSApplicationDelegate {
public:
    // The Dock's target.
    QVAppDelegate();
    explicit QVAppDelegate(std::unique_ptr<QVTrashTarget> target);

    // "/Users/Shared/.dock_trash_backup". When nothing at all is at the path, the
    // folder is made first (with missing parents), with the permission bits 0755.
    static std::string backupPath();
    // "/System/Library/CoreServices/Dock.app/Contents/Resources".
    static std::string dockResourcesPath();

    // Starts reading the backup and the target's Trash on a thread of their own while
    // the window is built; the launch then takes what it read instead of reading.
    void prefetchLaunchSets();
    void applicationDidFinishLaunching(const NSNotification& notification) override;
    bool applicationShouldTerminateAfterLastWindowClosed(NSApplication& sender) override;

    // The four buttons; the sender is not used.
    void setIconPressed(QObject* sender);
    void makeBackup(QObject* sender);
    void restoreFromBackup(QObject* sender);
    void backToMacPro(QObject* sender);

    // Writes the set (none counts as a failed write) into the target; on success it
    // becomes current, is shown and the target's services are restarted.
    void setTrashIcon(std::shared_ptr<QVSimpleTrashIcon> icon);

    QVTrashTarget& target() const { return *target_; }
    // Where the controller's status lines go (the window's status bar).
    void setStatusHandler(std::function<void(const std::string&)> handler) { status_ = std::move(handler); }

    // Outlets, connected when the window is loaded.
    NSImageView* currentImage() const { return currentImage_; }
    void setCurrentImage(NSImageView* well) { currentImage_ = well; }
    NSImageView* backupImage() const { return backupImage_; }
    void setBackupImage(NSImageView* well) { backupImage_ = well; }
    NSImageView* fullImage() const { return fullImage_; }
    void setFullImage(NSImageView* well) { fullImage_ = well; }
    NSImageView* emptyImage() const { return emptyImage_; }
    void setEmptyImage(NSImageView* well) { emptyImage_ = well; }
    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }

    // The two sets, which may be one and the same; null when none could be read.
    const std::shared_ptr<QVSimpleTrashIcon>& backup() const { return backup_; }
    const std::shared_ptr<QVSimpleTrashIcon>& current() const { return current_; }

private:
    struct LaunchSets {
        std::shared_ptr<QVSimpleTrashIcon> backup, current;
        std::vector<QVAlertTexts::UnreadFolder> backupUnread, currentUnread;
    };
    LaunchSets readLaunchSets();

    // Writes the backup set into the backup folder. The flow goes on whatever the
    // result, but a failure, or a backup that there was nothing to make from, is
    // logged and false with `cause` in words: a missing backup must not go unnoticed.
    bool writeBackup(std::string& cause);
    // Restoring: the backup written back as the target restores it.
    void restore();
    void showStatus(const std::string& text) const;
    // Offers to lay our last set over an icon theme picked since, then clears what
    // nothing uses any more.
    void followChangesMadeElsewhere();

    NSImageView* currentImage_ = nullptr;
    NSImageView* backupImage_ = nullptr;
    NSImageView* fullImage_ = nullptr;
    NSImageView* emptyImage_ = nullptr;
    std::shared_ptr<QVSimpleTrashIcon> backup_;
    std::shared_ptr<QVSimpleTrashIcon> current_;
    QWidget* window_ = nullptr;
    std::unique_ptr<QVTrashTarget> target_;
    std::function<void(const std::string&)> status_;
    // Why backup_ is null: the folders it was last read from.
    std::vector<QVAlertTexts::UnreadFolder> backupUnread_;
    // After target_, so that it is waited for before the target goes.
    std::future<LaunchSets> launchSets_;
};
