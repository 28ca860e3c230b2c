#pragma once
// Reading the Trash pictures from the Dock's resource folder.

#include "dock/DockTrashPictures.h"

#include <string>
#include <vector>

struct DockResourcesReading {
    DockTrashPictures pictures;
    std::vector<std::string> loaded;  // file names decoded, in slot order
    std::vector<std::string> failed;  // file names missing or not decodable
};

// Decodes each of the eight files in `folder`; a missing or broken file leaves its
// slot empty. A missing folder gives eight empty slots.
DockResourcesReading readDockResources(const std::string& folder);
