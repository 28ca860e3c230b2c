#include "trash/QVDockTarget.h"

#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "trash/DockRestart_p.h"
#include "trash/QVTrashIcon.h"
#include "trash/QVTrashSetCopy.h"

#include <utility>

namespace {

constexpr const char* kBackupPath = "/Users/Shared/.dock_trash_backup";
constexpr const char* kDockResourcesPath = "/System/Library/CoreServices/Dock.app/Contents/Resources";
// Only the superuser writes the backup, and the backup is written back into a system
// folder: a folder that others could write would let any user plant the next restore.
constexpr mode_t kBackupPermissions = 0755;

QVFolderProblem problemOf(const std::string& folder)
{
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(folder)) return QVFolderProblem::missing;
    if (!files.contentsOfDirectoryAtPath(folder)) return QVFolderProblem::unreadable;
    return QVFolderProblem::noSet;
}

}  // namespace

bool QVWriteTrashSet(const QVSimpleTrashIcon& set, const std::string& folder, QVTrashFailure& cause)
{
    NSClearLastWriteFailure();
    if (set.writeToDirectory(folder)) return true;
    const NSWriteFailure failure = NSLastWriteFailure();
    cause = QVTrashFailure{folder, failure.path, failure.error, {}};
    return false;
}

std::shared_ptr<QVSimpleTrashIcon> QVReadTrashSet(const std::string& folder, std::vector<QVUnreadFolder>& unread)
{
    auto set = QVTrashIcon::trashAppropriateForDirectory(folder);
    if (!set) unread.push_back({folder, problemOf(folder)});
    return set;
}

std::string QVDockTarget::backupPath()
{
    NSFileManager& files = NSFileManager::defaultManager();
    if (!files.fileExistsAtPath(kBackupPath))
        (void)files.createDirectoryAtPath(kBackupPath, true, NSFileAttributes{kBackupPermissions});
    return kBackupPath;
}

std::string QVDockTarget::dockResourcesPath()
{
    return kDockResourcesPath;
}

std::string QVDockTarget::backupLocation() const
{
    return kBackupPath;
}

std::shared_ptr<QVSimpleTrashIcon> QVDockTarget::readBackup(std::vector<QVUnreadFolder>& unread)
{
    // Reading makes nothing: the folder is made when a backup is written into it.
    return QVReadTrashSet(kBackupPath, unread);
}

std::shared_ptr<QVSimpleTrashIcon> QVDockTarget::readCurrent(std::vector<QVUnreadFolder>& unread)
{
    return QVReadTrashSet(dockResourcesPath(), unread);
}

bool QVDockTarget::writeBackup(const QVSimpleTrashIcon& set, QVTrashFailure& cause)
{
    // The Dock's own files, not pictures drawn again from them: its 128 × 128 files are
    // not always reductions of its 256 × 256 ones.
    return QVTrashCopySet(dockResourcesPath(), backupPath(), set, cause);
}

bool QVDockTarget::writeSet(const QVSimpleTrashIcon& set, QVTrashFailure& cause)
{
    return QVWriteTrashSet(set, dockResourcesPath(), cause);
}

void QVDockTarget::restartNecessaryServices()
{
    notice_ = QVDockRestart::restartNecessaryServices(std::string(QVDockRestart::kIconCacheRoot),
                                                      QVDockRestart::systemDockServices());
    if (!notice_.empty()) NSLog("Trash Editor: " + notice_);
}

std::string QVDockTarget::takeNotice()
{
    return std::exchange(notice_, std::string());
}

bool QVDockTarget::restoreBackup(const QVSimpleTrashIcon& backup, QVTrashFailure& cause)
{
    return QVTrashCopySet(backupPath(), dockResourcesPath(), backup, cause);
}
