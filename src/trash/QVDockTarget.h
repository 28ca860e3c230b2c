#pragma once
// The Dock's own target: the set goes into the Dock's resource folder, the backup into
// the shared backup folder, and the Dock is restarted with its icon caches cleared.

#include "trash/QVTrashTarget.h"

class QVDockTarget : public QVTrashTarget {
public:
    // "/Users/Shared/.dock_trash_backup". When nothing at all is at the path, the
    // folder is made first (with missing parents), with the permission bits 0755.
    static std::string backupPath();
    // "/System/Library/CoreServices/Dock.app/Contents/Resources".
    static std::string dockResourcesPath();

    std::string panelTitle() const override { return {}; }
    std::string launchStatus() const override { return {}; }
    std::string backupLocation() const override;
    std::string trashLocation() const override { return dockResourcesPath(); }

    std::shared_ptr<QVSimpleTrashIcon> readBackup(std::vector<QVUnreadFolder>& unread) override;
    std::shared_ptr<QVSimpleTrashIcon> readCurrent(std::vector<QVUnreadFolder>& unread) override;
    bool writeBackup(const QVSimpleTrashIcon& set, QVTrashFailure& cause) override;
    bool writeSet(const QVSimpleTrashIcon& set, QVTrashFailure& cause) override;
    // A start of the Dock that failed is kept for takeNotice and logged.
    void restartNecessaryServices() override;
    std::string takeNotice() override;
    bool restoreBackup(const QVSimpleTrashIcon& backup, QVTrashFailure& cause) override;

private:
    std::string notice_;
};

// Writes the set into the folder; on failure `cause` names the file and the reason.
bool QVWriteTrashSet(const QVSimpleTrashIcon& set, const std::string& folder, QVTrashFailure& cause);
// The set a folder holds (reflective or simple), or null with the folder's problem
// added to `unread`.
std::shared_ptr<QVSimpleTrashIcon> QVReadTrashSet(const std::string& folder, std::vector<QVUnreadFolder>& unread);
