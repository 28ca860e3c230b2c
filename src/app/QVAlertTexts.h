#pragma once
// Every text the user reads in an alert, in one place.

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

}  // namespace QVAlertTexts
