#pragma once
// The Dock's icon cache: two items in the current user's folder two levels below
// "/var/folders". The pixel item holds the decoded pictures one after the other in the
// library's premultiplied A, R, G, B format; the index item says where each begins,
// its size, and the length and checksum of the pixel item, so that an index is never
// paired with pixels it was not written with.

#include "dock/DockTrashPictures.h"
#include "dock/FolderHandle.h"

#include <optional>
#include <string>
#include <sys/types.h>

inline constexpr const char* kDockVarFolders = "/var/folders";
inline constexpr const char* kDockIconCacheSubfolder = "C";
inline constexpr const char* kDockIconCacheItemName = "com.apple.dock.iconcache";
// The two items as paths relative to the user's folder, in the order they are named.
inline constexpr const char* kDockIconCachePixelItem = "C/com.apple.dock.iconcache";
inline constexpr const char* kDockIconCacheIndexItem = "com.apple.dock.iconcache";

// The largest side of a cached picture.
inline constexpr std::size_t kDockIconCacheMaxSide = 4096;

struct DockUserFolderName {
    std::string bucket;  // two characters
    std::string name;
};
// The folder names of user `uid`: the same uid always gives the same names.
DockUserFolderName dockUserFolderName(uid_t uid);

// The user's folder below `varFolders`, made (mode 0700) with its parent when missing.
// `varFolders` itself is never made. Nullopt when it cannot be made or opened, or when
// it is not owned by `uid` or others may write into it.
std::optional<FolderHandle> openDockUserFolder(const FolderHandle& varFolders, uid_t uid);

// The pictures both items hold; nullopt when either is missing or they do not agree.
std::optional<DockTrashPictures> readDockIconCache(const FolderHandle& userFolder);
// Writes both items, each replaced as a whole; false when either could not be written.
bool writeDockIconCache(const FolderHandle& userFolder, const DockTrashPictures& pictures);
