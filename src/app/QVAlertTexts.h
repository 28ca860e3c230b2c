#pragma once
// Every text the user reads in an alert, and every line the editor logs about a
// failure, in one place. The titles, messages and buttons are fixed; the details only
// add the cause beneath them. The constants are the English source texts, marked for
// translation in the context "QVAlertTexts": show them through text(). The functions
// give their texts translated. Sizes are written as the box's message writes them: in
// the input error "256x256", everywhere else "256 × 256" with no-break spaces, so that
// a size is never broken over two lines.

#include "app/QVPictureSize.h"
#include "trash/QVTrashTarget.h"

#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

namespace QVAlertTexts {

// `source`, one of the constants below, in the application's language.
std::string text(const char* source);

inline constexpr const char* kOK = QT_TRANSLATE_NOOP("QVAlertTexts", "OK");

// Input of setIconPressed: that cannot make a Trash set.
inline constexpr const char* kInputErrorTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "Error");
inline constexpr const char* kInputErrorMessage =
    QT_TRANSLATE_NOOP("QVAlertTexts", "There was an error processing your input. You must set both images, and they "
                                      "must be 256x256.");

// A set that could not be written into the Dock's resource folder.
inline constexpr const char* kOverwriteErrorTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "Error");
inline constexpr const char* kOverwriteErrorMessage =
    QT_TRANSLATE_NOOP("QVAlertTexts", "Failed to overwrite resource.");

// The question before a backup is made afresh.
inline constexpr const char* kBackupQuestionTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "Are you sure?");
inline constexpr const char* kBackupQuestionMessage =
    QT_TRANSLATE_NOOP("QVAlertTexts", "There is already a backup. Making a new backup will overwrite the old one, so "
                                      "if you have replaced your old Trash icon you will not be able to get it back.");
inline constexpr const char* kCancel = QT_TRANSLATE_NOOP("QVAlertTexts", "Cancel");
inline constexpr const char* kContinue = QT_TRANSLATE_NOOP("QVAlertTexts", "Continue");

// Administrator rights refused at start.
inline constexpr const char* kNoAdminTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "Cannot run without admin privileges");
inline constexpr const char* kNoAdminMessage =
    QT_TRANSLATE_NOOP("QVAlertTexts", "This program cannot write over system files without root privilages.");

// Why administrator rights were not given at start.
enum class RightsRefusal {
    noService,  // no authorisation service answered
    noAgent,    // a password was needed and nothing could ask for it
    denied,     // the password was wrong, or the rights are not given to this user
    canceled,   // the user closed the password dialog
    notGiven,   // pkexec asked and did not start the editor: refused, closed, or no agent
};
// Under the refused start: the cause and the menu entries that start the editor
// without administrator rights.
std::string rightsRefusedDetail(RightsRefusal refusal);
// The same on standard error, one line.
std::string rightsRefusedLog(RightsRefusal refusal);

// The direct start on a machine without the Dock's resource folder: nothing is written.
inline constexpr const char* kNoDockTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "This machine has no Dock");
inline constexpr const char* kNoDockMessage = QT_TRANSLATE_NOOP(
    "QVAlertTexts",
    "There is no Dock on this machine (no /System/Library/CoreServices/Dock.app/Contents/Resources), so there is no "
    "Dock Trash to change, and nothing was written. To change the Trash of this desktop, open \"Trash Editor\" from "
    "the applications menu; for the Dock stand-in of this project, open \"Trash Editor (Dock stand-in)\".");

// Why a folder gave no Trash set.
using FolderProblem = QVFolderProblem;
using UnreadFolder = QVUnreadFolder;

// An icon theme picked since our last set, which hides it: asked at start.
inline constexpr const char* kThemeChangedTitle = QT_TRANSLATE_NOOP("QVAlertTexts", "The icon theme has changed");
std::string themeChangedMessage(const std::string& theme);
inline constexpr const char* kApply = QT_TRANSLATE_NOOP("QVAlertTexts", "Apply");
inline constexpr const char* kNotNow = QT_TRANSLATE_NOOP("QVAlertTexts", "Not Now");

// Under the input error: a line for each well that cannot go into a set, naming the
// well and what it holds (nothing, or a picture of the wrong size). Nothing at all
// when both pictures have the size; a line saying so then.
std::string inputErrorDetail(const std::optional<QVPixelSize>& full, const std::optional<QVPixelSize>& empty);
// Under the overwrite error: the file that could not be written and the system's
// reason for it (an errno).
std::string writeFailureDetail(const std::string& path, int error);
// Under the overwrite error: the pictures could not be made into files for `folder`,
// so no file was written.
std::string encodeFailureDetail(const std::string& folder);
// Under the overwrite error: the target's failure in words.
std::string failureDetail(const QVTrashFailure& failure);
// Under the overwrite error when there was no set to write: each folder it was to be
// read from, and why it gave none.
std::string unreadFoldersDetail(const std::vector<UnreadFolder>& folders);

// The log line when the backup could not be written into `folder`; `cause` is one of
// the details above.
std::string backupNotWrittenLog(const std::string& folder, const std::string& cause);
// The log line when there was nothing to back up.
std::string nothingToBackUpLog(const std::vector<UnreadFolder>& folders);

}  // namespace QVAlertTexts
