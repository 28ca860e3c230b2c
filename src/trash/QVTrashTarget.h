#pragma once
// Where a Trash set goes: the one interface the controller speaks to, with one
// implementation for the Dock's resource folder and one for the desktop's icon theme.
// Each keeps its paths, caches and restart in files of its own; the target is chosen
// once, where the program starts.

#include "trash/QVSimpleTrashIcon.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Why a place gave no Trash set.
enum class QVFolderProblem {
    missing,     // nothing is at the path
    unreadable,  // it is not a folder that can be read
    noSet,       // it holds no readable 256 × 256 trashempty@2x.png and trashfull@2x.png
    noIcons,     // its icon theme gives no user-trash and user-trash-full pictures
    noSetting,   // the desktop's icon-theme setting could not be read
};
// Why a write or a restore failed, for the alert's detail line: a file and the errno
// of the step that failed, or, when no file could be named, the folder whose pictures
// could not be encoded; a target with a cause of its own gives it in words.
struct QVTrashFailure {
    std::string folder;
    std::string path;
    int error = 0;
    std::string message;
};
struct QVUnreadFolder {
    std::string path;  // a folder, or the name of an icon theme or a setting
    QVFolderProblem problem = QVFolderProblem::noSet;
};

class QVTrashTarget {
public:
    virtual ~QVTrashTarget() = default;

    // The title of the window's panel that shows this target's Trash; empty keeps the
    // window's own.
    virtual std::string panelTitle() const = 0;
    // What the status line says at start; empty says nothing.
    virtual std::string launchStatus() const = 0;
    // Where the backup lives, for the status and log lines about it.
    virtual std::string backupLocation() const = 0;
    // Where the Trash shown lives, for the status line after a set or a restore: the
    // Dock's folder, or the icon theme and the setting that names it.
    virtual std::string trashLocation() const = 0;

    // The backup set, or null with the places that gave none added to `unread`.
    virtual std::shared_ptr<QVSimpleTrashIcon> readBackup(std::vector<QVUnreadFolder>& unread) = 0;
    // The set shown now, or null with the places that gave none added to `unread`.
    virtual std::shared_ptr<QVSimpleTrashIcon> readCurrent(std::vector<QVUnreadFolder>& unread) = 0;
    // Makes `set`, just read by readCurrent, the backup. On failure `cause` says which
    // file or step failed and why.
    virtual bool writeBackup(const QVSimpleTrashIcon& set, QVTrashFailure& cause) = 0;
    // Puts a new set in place. On failure `cause` says what failed and why.
    virtual bool writeSet(const QVSimpleTrashIcon& set, QVTrashFailure& cause) = 0;
    // After a written set: whatever makes it show (caches, restarts). Returns when done.
    virtual void restartNecessaryServices() = 0;
    // Brings the backup back so that the Trash looks as the backup shows it, once
    // restartNecessaryServices() has run.
    virtual bool restoreBackup(const QVSimpleTrashIcon& backup, QVTrashFailure& cause) = 0;

    // A status line about the last action's outcome beyond success, e.g. that the
    // dock could not be restarted; empty when there is nothing to add.
    virtual std::string takeNotice() { return {}; }
    // The icon theme the user picked since our last set, which hid it; nothing when
    // our set still shows or the target has no such thing.
    virtual std::optional<std::string> themeChangedElsewhere() { return std::nullopt; }
    // Lays our last set over the theme now in use. False with `cause` on failure.
    virtual bool reapplyOverCurrentTheme(QVTrashFailure& cause)
    {
        cause = {};
        return false;
    }
    // Removes what nothing uses any more (folders of earlier sets, leftovers of a
    // killed write).
    virtual void cleanUp() {}
};
