#pragma once
// This desktop's target: the set becomes a small icon theme of our own laid over the
// user's theme, the desktop's icon-theme setting is switched to it, and the user's
// dock is restarted only where the setting is read at start. It runs in the user's
// session, as the user.

#include "desktop/QVDesktopBackup.h"
#include "desktop/QVThemePicture.h"
#include "desktop/dock/QVPlankRestart.h"
#include "desktop/settings/QVDesktopDetection.h"
#include "trash/QVTrashTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Where the desktop target reads and writes.
struct QVDesktopPlaces {
    std::string iconsFolder;               // $XDG_DATA_HOME/icons: our theme folders
    std::string dataFolder;                // $XDG_DATA_HOME/trash-editor/desktop: backup and record
    std::vector<std::string> themeFolders; // where themes are looked up, in order
};
// This user's places, from $XDG_DATA_HOME (~/.local/share) and the lookup's folders.
QVDesktopPlaces QVDesktopPlacesOfThisUser();

// Restarts the user's dock; the Plank restart in use, something else in tests.
using QVDockRestarter = std::function<QVPlankRestart::Result(std::string& error)>;

class QVDesktopTarget : public QVTrashTarget {
public:
    // Our theme folders: two that a set alternates between, as a desktop reloads
    // its icons only when the theme's name changes, and one a backup made while our
    // theme showed keeps.
    static constexpr std::string_view kFolderPrefix = "trash-editor-";
    static constexpr std::string_view kSlotA = "trash-editor-a";
    static constexpr std::string_view kSlotB = "trash-editor-b";
    static constexpr std::string_view kBackupTheme = "trash-editor-backup";

    QVDesktopTarget(QVDesktop desktop, std::unique_ptr<QVIconThemeSetting> setting, QVDesktopPlaces places,
                    QVVectorPictureRenderer renderer, QVDockRestarter restarter);

    std::string panelTitle() const override;
    std::string launchStatus() const override;
    std::string backupLocation() const override;
    std::string trashLocation() const override;

    std::shared_ptr<QVSimpleTrashIcon> readBackup(std::vector<QVUnreadFolder>& unread) override;
    std::shared_ptr<QVSimpleTrashIcon> readCurrent(std::vector<QVUnreadFolder>& unread) override;
    bool writeBackup(const QVSimpleTrashIcon& set, QVTrashFailure& cause) override;
    bool writeSet(const QVSimpleTrashIcon& set, QVTrashFailure& cause) override;
    void restartNecessaryServices() override;
    bool restoreBackup(const QVSimpleTrashIcon& backup, QVTrashFailure& cause) override;

    std::string takeNotice() override;
    std::optional<std::string> themeChangedElsewhere() override;
    bool reapplyOverCurrentTheme(QVTrashFailure& cause) override;
    void cleanUp() override;

    // True for the names of our own theme folders.
    static bool isOurTheme(const std::string& theme);

private:
    // The theme the setting names; nothing, with the reason in `why`, when it cannot
    // be read.
    std::optional<std::string> currentTheme(std::string* why = nullptr) const;
    // The theme under ours: the one in use, or the one ours inherits.
    std::optional<std::string> baseTheme() const;
    // Both of the above; false, with `cause` saying so, when either cannot be read.
    bool readThemesInUse(std::optional<std::string>& theme, std::optional<std::string>& base,
                         QVTrashFailure& cause) const;
    std::string backupFolder() const;
    std::string appliedRecordPath() const;
    std::shared_ptr<QVSimpleTrashIcon> readThemePictures(const std::string& theme);
    bool writeOurTheme(std::string_view folder, const std::string& base, const QVSimpleTrashIcon& set,
                       QVTrashFailure& cause);
    void removeOurTheme(std::string_view folder);
    void restartDockUnlessLive();

    QVDesktop desktop_;
    std::unique_ptr<QVIconThemeSetting> setting_;
    QVDesktopPlaces places_;
    QVVectorPictureRenderer renderer_;
    QVDockRestarter restarter_;
    // The folder the last set replaced, removed once the new one shows.
    std::string previousFolder_;
    std::string notice_;
};

// The target for this session: its desktop detected, its backend chosen.
std::unique_ptr<QVTrashTarget> QVMakeDesktopTarget(QVVectorPictureRenderer renderer);
