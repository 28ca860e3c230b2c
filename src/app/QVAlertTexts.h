#pragma once
// Every text the user reads in an alert, and every line the editor logs about a
// failure, in one place. The titles, messages and buttons are fixed; the details only
// add the cause beneath them.

#include "app/QVPictureSize.h"
#include "trash/QVTrashTarget.h"

#include <optional>
#include <string>
#include <vector>

namespace QVAlertTexts {

inline constexpr const char* kOK = "OK";

// Input of setIconPressed: that cannot make a Trash set.
inline constexpr const char* kInputErrorTitle = "Error";
inline constexpr const char* kInputErrorMessage =
    "There was an error processing your input. You must set both images, and they must be 256x256.";

// A set that could not be written into the Dock's resource folder.
inline constexpr const char* kOverwriteErrorTitle = "Error";
inline constexpr const char* kOverwriteErrorMessage = "Failed to overwrite resource.";

// The question before a backup is made afresh.
inline constexpr const char* kBackupQuestionTitle = "Are you sure?";
inline constexpr const char* kBackupQuestionMessage =
    "There is already a backup. Making a new backup will overwrite the old one, so if you have replaced your "
    "old Trash icon you will not be able to get it back.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kContinue = "Continue";

// Administrator rights refused at start.
inline constexpr const char* kNoAdminTitle = "Cannot run without admin privileges";
inline constexpr const char* kNoAdminMessage = "This program cannot write over system files without root privilages.";

// The direct start on a machine without the Dock's resource folder: nothing is written.
inline constexpr const char* kNoDockTitle = "This machine has no Dock";
inline constexpr const char* kNoDockMessage =
    "There is no Dock on this machine (no /System/Library/CoreServices/Dock.app/Contents/Resources), so there is no "
    "Dock Trash to change, and nothing was written. To change the Trash of this desktop, open \"Trash Editor\" from "
    "the applications menu; for the Dock stand-in of this project, open \"Trash Editor (Dock stand-in)\".";

// Why a folder gave no Trash set.
using FolderProblem = QVFolderProblem;
using UnreadFolder = QVUnreadFolder;

// An icon theme picked since our last set, which hides it: asked at start.
inline constexpr const char* kThemeChangedTitle = "The icon theme has changed";
std::string themeChangedMessage(const std::string& theme);
inline constexpr const char* kApply = "Apply";
inline constexpr const char* kNotNow = "Not Now";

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
