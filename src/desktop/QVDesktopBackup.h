#pragma once
// What the desktop target keeps so that a restore puts the desktop back exactly: the
// icon-theme setting as the user left it (its backend, whether they had set it and to
// what), the theme laid under ours, and that theme's own Trash pictures at 256 and
// 128 pixels for the window's wells. It lives in a folder of our data folder; the
// record is written after the pictures, so a backup cut short reads as none.

#include "desktop/settings/QVIconThemeSetting.h"
#include "trash/QVTrashTarget.h"

#include <memory>
#include <optional>
#include <string>

struct QVDesktopBackupRecord {
    std::string backendId;
    QVSettingSnapshot setting;
    std::string baseTheme;
    // A backup made while a Trash of ours showed keeps it as a theme folder of its
    // own, which a restore names; `setting` then stays the user's own from before.
    std::string keptTheme;
};

namespace QVDesktopBackup {

// The record in `folder`, or nothing when there is none or it cannot be read whole.
std::optional<QVDesktopBackupRecord> readRecord(const std::string& folder);
// Writes the pictures of `set` and then the record into `folder`, which is made (0700)
// when missing. On failure `cause` says what failed.
bool write(const std::string& folder, const QVDesktopBackupRecord& record, const QVSimpleTrashIcon& set,
           QVTrashFailure& cause);

}  // namespace QVDesktopBackup
