#pragma once
// What the status line says once a button has done its work: what was done, and where
// (a folder, or the target's own words for its place). Translated in the context
// "QVStatusTexts".

#include <string>

namespace QVStatusTexts {

// After Set New Trash; `where` is the target's trashLocation().
std::string trashSet(const std::string& where);
// After Restore Backup; `where` as above.
std::string backupRestored(const std::string& where);
// After Make Backup; `where` is the target's backupLocation().
std::string backupMade(const std::string& where);
// After Make Backup when no backup could be written; `cause` is an alert detail.
std::string backupNotMade(const std::string& where, const std::string& cause);
// A notice of the target added after one of the lines above.
std::string withNotice(const std::string& line, const std::string& notice);

}  // namespace QVStatusTexts
