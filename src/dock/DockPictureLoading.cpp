/*
 * Picks the source of the Trash pictures at start. A readable cache wins; otherwise the resource
 * folder is decoded and the result is offered to the cache for a later start. Trouble with the
 * cache does not fail the load, it only changes the log line.
 */
#include "dock/DockPictureLoading.h"

#include "dock/DockIconCache.h"
#include "dock/DockResources.h"
#include "dock/FolderHandle.h"

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "none" : text;
}

}  // namespace

DockPictureLoad loadDockPictures(const std::string& resourcesFolder, const std::string& varFolders,
                                 uid_t uid)
{
    DockPictureLoad load;
    std::optional<FolderHandle> userFolder;
    if (const std::optional<FolderHandle> root = FolderHandle::openPath(varFolders))
        userFolder = openDockUserFolder(*root, uid);
    // The path is rebuilt for the log line only; file access goes through the handle.
    const DockUserFolderName names = dockUserFolderName(uid);
    const std::string userPath = varFolders + "/" + names.bucket + "/" + names.name;

    if (userFolder) {
        if (std::optional<DockTrashPictures> cached = readDockIconCache(*userFolder)) {
            load.pictures = std::move(*cached);
            load.fromCache = true;
            load.logLine = "Dock: loaded Trash pictures from cache " + userPath + ": " +
                           kDockIconCachePixelItem + " " + kDockIconCacheIndexItem;
            return load;
        }
    }

    DockResourcesReading reading = readDockResources(resourcesFolder);
    // Moved before the cache is written, because load.pictures is what gets written; the name
    // lists in reading stay usable for the log.
    load.pictures = std::move(reading.pictures);
    std::string cacheNote = "no cache folder at " + userPath;
    if (userFolder)
        cacheNote = writeDockIconCache(*userFolder, load.pictures) ? "cache written to " + userPath
                                                                   : "cache not written to " + userPath;
    load.logLine = "Dock: loaded Trash pictures from resources " + resourcesFolder + ": " +
                   joined(reading.loaded) + "; missing or broken: " + joined(reading.failed) + "; " +
                   cacheNote;
    return load;
}
