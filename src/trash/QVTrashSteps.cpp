#include "trash/QVTrashSteps.h"

#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "trash/QVSimpleTrashIcon.h"

namespace {

// An empty folder path would join to a bare file name, which names a file in the
// working folder rather than in the folder the caller meant.
std::string pathInDirectory(const std::string& directory, std::string_view name)
{
    if (directory.empty()) return {};
    return stringByAppendingPathComponent(directory, std::string(name));
}

}  // namespace

bool QVTrashIsDoubleResolution(const QVImageBitmapRep& rep)
{
    return BMPointEquals(rep.bitmapSize(), QVTrashDoubleResolutionSize());
}

std::shared_ptr<NSImage> QVTrashReduce(QVImageBitmapRep& rep)
{
    rep.setSize(QVTrashSingleResolutionSize());
    return rep.image();
}

std::shared_ptr<NSImage> QVTrashReadPicture(const std::string& directory, std::string_view name)
{
    // A link planted in place of the folder (the backup folder's parent is shared by
    // every user) would hand the superuser somebody else's pictures to restore; such a
    // folder holds no set, as it is never written either. The file is opened through
    // the folder so refused, so no spelling of the path and no swap after a check
    // leads elsewhere.
    return NSImage::initWithContentsOfFileInFolder(directory, std::string(name));
}

bool QVTrashWritePictures(const std::string& directory, std::span<const QVTrashFile> files)
{
    if (directory.empty()) return false;
    bool written = true;
    for (const auto& [name, picture] : files) {
        const std::shared_ptr<NSData> png = pngData(picture);
        if (!png || !NSWriteFileAtomically(pathInDirectory(directory, name), png->bytes(), NSAtomicTemporary::automatic,
                                           NSAtomicFolderFlush::byCaller)) {
            written = false;
            break;
        }
    }
    // No undoing: the files written before a failure stay replaced, and are made durable.
    return NSFlushFolder(directory) && written;
}

void QVTrashRemoveFile(const std::string& directory, std::string_view name)
{
    const std::string path = pathInDirectory(directory, name);
    if (!path.empty()) (void)NSFileManager::defaultManager().removeItemAtPath(path);
}
