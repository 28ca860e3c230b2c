#pragma once
// Where the Dock's pictures come from at start: its icon cache when the cache holds
// them, else its resource folder, after which the cache is written.

#include "dock/DockTrashPictures.h"

#include <string>
#include <sys/types.h>

struct DockPictureLoad {
    DockTrashPictures pictures;
    bool fromCache = false;
    // The line the Dock writes to standard error: from where, and which files.
    std::string logLine;
};

// `varFolders` is the folder whose second level holds the users' cache folders; it is
// never made here, and without it the Dock simply keeps no cache.
DockPictureLoad loadDockPictures(const std::string& resourcesFolder, const std::string& varFolders,
                                 uid_t uid);
