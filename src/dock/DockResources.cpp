/*
 * Decodes the Trash picture files of one folder into their slots and sorts the file names into
 * loaded and failed. Each file is handled alone, so a broken one costs only its own slot.
 */
#include "dock/DockResources.h"

#include "dock/FolderHandle.h"
#include "platform/imageio/CGImageSource.h"

#include <memory>

namespace {

struct CGImageSourceReleaser {
    void operator()(CGImageSourceRef source) const { CGImageSourceRelease(source); }
};

DockImage decodePicture(const FolderHandle& folder, std::string_view name)
{
    // The resource folder belongs to the system, so a link there is the system's choice.
    const auto bytes = folder.readFile(name, static_cast<std::size_t>(kCGImageSourceMaxDataBytes),
                                       FolderHandle::Links::follow);
    if (!bytes) return nullptr;
    const std::unique_ptr<CGImageSource, CGImageSourceReleaser> source(CGImageSourceCreateWithData(*bytes));
    if (!source) return nullptr;
    // The returned DockImage adopts the new reference; a null result simply leaves the slot empty.
    return DockImage(CGImageSourceCreateImageAtIndex(source.get(), 0));
}

}  // namespace

DockResourcesReading readDockResources(const std::string& folder)
{
    DockResourcesReading reading;
    const std::optional<FolderHandle> handle = FolderHandle::openPath(folder);
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        const std::string name(kDockTrashFileNames[slot]);
        // Without a folder the loop still runs, so that all eight names end up in the failed list.
        if (handle) reading.pictures.images[slot] = decodePicture(*handle, name);
        (reading.pictures.images[slot] ? reading.loaded : reading.failed).push_back(name);
    }
    return reading;
}
