/*
 * Copies a Trash set between folders file by file, preferring the source file's own bytes and
 * falling back to a PNG encoded from the set's picture in memory. QVTrashSetFiles decides which
 * names belong to the set, and QVTrashCopySet writes them in that order, stopping at the first
 * failure. The reason for a failure comes from the shared last-write record, which is therefore
 * cleared before the first write.
 */
#include "trash/QVTrashSetCopy.h"

#include "platform/foundation/NSAtomicWrite.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "trash/QVTrashFileNames.h"
#include "trash/QVTrashIcon.h"

#include <sys/stat.h>

namespace {

// A Trash picture is far smaller; anything larger is not one of the Dock's files.
constexpr std::size_t kLargestPicture = std::size_t{64} << 20;

// The file's bytes when it is a plain file holding a picture. A link is never copied:
// the superuser copies into a folder every user can read.
std::shared_ptr<NSData> pictureBytes(const std::string& folder, std::string_view name)
{
    struct stat status {};
    const std::string path = stringByAppendingPathComponent(folder, std::string(name));
    // lstat describes the link itself where stat would describe its target, so a link fails the
    // plain-file test.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    auto bytes = NSData::dataWithContentsOfFileInFolder(folder, std::string(name), kLargestPicture);
    // Decoding is only a test; the bytes returned are the file's own, unchanged.
    if (!bytes || !NSImage::initWithData(*bytes)) return nullptr;
    return bytes;
}

}  // namespace

// The entries point at pictures owned by `set`, so the list must not outlive it. The order matters
// to a copy that stops early: the 256 × 256 files come before the 128 × 128 ones.
std::vector<QVTrashFile> QVTrashSetFiles(const QVSimpleTrashIcon& set)
{
    if (const auto* reflective = dynamic_cast<const QVTrashIcon*>(&set)) {
        return {{QVTrashFileNames::empty2x, set.empty2x().get()},
                {QVTrashFileNames::emptyRef2x, reflective->emptyRef2x().get()},
                {QVTrashFileNames::full2x, set.full2x().get()},
                {QVTrashFileNames::fullRef2x, reflective->fullRef2x().get()},
                {QVTrashFileNames::empty, set.empty().get()},
                {QVTrashFileNames::emptyRef, reflective->emptyRef().get()},
                {QVTrashFileNames::full, set.full().get()},
                {QVTrashFileNames::fullRef, reflective->fullRef().get()}};
    }
    return {{QVTrashFileNames::empty2x, set.empty2x().get()},
            {QVTrashFileNames::full2x, set.full2x().get()},
            {QVTrashFileNames::empty, set.empty().get()},
            {QVTrashFileNames::full, set.full().get()}};
}

bool QVTrashCopySet(const std::string& from, const std::string& to, const QVSimpleTrashIcon& set,
                    QVTrashFailure& cause)
{
    // Filled in before any early return, so an empty `to` still leaves a defined cause with no
    // path and error 0.
    cause = QVTrashFailure{to, {}, 0, {}};
    if (to.empty()) return false;
    NSClearLastWriteFailure();
    bool written = true;
    for (const auto& [name, picture] : QVTrashSetFiles(set)) {
        std::shared_ptr<NSData> bytes = pictureBytes(from, name);
        // Reached when the source file is absent, a link, too large or not a picture. A set
        // without that picture yields null as well, and the copy fails.
        if (!bytes) bytes = pngData(picture);
        if (!bytes || !NSWriteFileAtomically(stringByAppendingPathComponent(to, std::string(name)), bytes->bytes(),
                                             NSAtomicTemporary::automatic, NSAtomicFolderFlush::byCaller)) {
            written = false;
            break;
        }
    }
    // The flush stands first so that it also runs after a failed write: files already replaced
    // were written without a folder flush of their own.
    written = NSFlushFolder(to) && written;
    if (!written) {
        const NSWriteFailure failure = NSLastWriteFailure();
        cause.path = failure.path;
        cause.error = failure.error;
        return false;
    }
    // A simple set has no reflections to write, so old ones in the target would stay beside the
    // new pictures. They are removed only after all writes and the flush succeeded, and the
    // removal does not affect the result.
    if (!dynamic_cast<const QVTrashIcon*>(&set)) {
        for (std::string_view name : {QVTrashFileNames::emptyRef, QVTrashFileNames::emptyRef2x,
                                      QVTrashFileNames::fullRef, QVTrashFileNames::fullRef2x})
            QVTrashRemoveFile(to, name);
    }
    return true;
}
