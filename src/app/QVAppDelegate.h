#pragma once
// The controller of the main window: reads the backup and the Dock's Trash at launch
// and carries out the four buttons. It holds the two Trash sets; the wells belong to
// the window, which outlives it.

#include "app/QVAlertTexts.h"
#include "platform/ui/NSApplication.h"
#include "trash/QVSimpleTrashIcon.h"

#include <memory>
#include <string>
#include <vector>

class NSImageView;
class QObject;
class QWidget;

class QVAppDelegate : public NSApplicationDelegate {
public:
    // "/Users/Shared/.dock_trash_backup". When nothing at all is at the path, the
    // folder is made first (with missing parents), with the permission bits 0755.
    static std::string backupPath();
    // "/System/Library/CoreServices/Dock.app/Contents/Resources".
    static std::string dockResourcesPath();

    void applicationDidFinishLaunching(const NSNotification& notification) override;
    bool applicationShouldTerminateAfterLastWindowClosed(NSApplication& sender) override;

    // The four buttons; the sender is not used.
    void setIconPressed(QObject* sender);
    void makeBackup(QObject* sender);
    void restoreFromBackup(QObject* sender);
    void backToMacPro(QObject* sender);

    // Writes the set (none counts as a failed write) into the Dock's resource folder;
    // on success it becomes current, is shown and the Dock is restarted.
    void setTrashIcon(std::shared_ptr<QVSimpleTrashIcon> icon);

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
    // The set of `folder`, or null with the folder's problem added to `unread`.
    static std::shared_ptr<QVSimpleTrashIcon> readSet(const std::string& folder,
                                                      std::vector<QVAlertTexts::UnreadFolder>& unread);
    // Writes the backup set into the backup folder. The flow goes on whatever the
    // result, but a failure, or a backup that there was nothing to make from, is
    // logged: a missing backup must not go unnoticed.
    void writeBackup();

    NSImageView* currentImage_ = nullptr;
    NSImageView* backupImage_ = nullptr;
    NSImageView* fullImage_ = nullptr;
    NSImageView* emptyImage_ = nullptr;
    std::shared_ptr<QVSimpleTrashIcon> backup_;
    std::shared_ptr<QVSimpleTrashIcon> current_;
    QWidget* window_ = nullptr;
    // Why backup_ is null: the folders it was last read from.
    std::vector<QVAlertTexts::UnreadFolder> backupUnread_;
};
