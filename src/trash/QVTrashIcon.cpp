/*
 * Builds, reads and writes Trash sets with reflections, using the simple set's steps for the
 * shared work. Reading gathers four double-size pictures and hands them to the four-picture
 * factory, which lets the two-picture one make the base set and then tests, reduces and attaches
 * the reflections. Any failure on that path yields null, not a partly filled set.
 */
#include "trash/QVTrashIcon.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "trash/QVTrashFileNames.h"
#include "trash/QVTrashSteps.h"

#include <array>
#include <string_view>

std::shared_ptr<QVSimpleTrashIcon> QVTrashIcon::trashAppropriateForDirectory(const std::string& directory)
{
    // The reflective reading goes first, so a folder with usable reflections is never
    // read as a simple set (whose writing would remove them).
    if (std::shared_ptr<QVTrashIcon> reflective = QVTrashIcon::trashForDirectory(directory)) return reflective;
    // Also reached when the reflections exist but are unusable: one of 128 × 128 under an @2x name
    // fails the size test, and the folder is then read as a simple set.
    return QVSimpleTrashIcon::trashForDirectory(directory);
}

std::shared_ptr<QVTrashIcon> QVTrashIcon::trashWithFull(std::shared_ptr<NSImage> full, std::shared_ptr<NSImage> empty)
{
    // The new set's four reflections are null. They must be set before writeToDirectory can
    // succeed, as writing stops at the first null picture.
    return makeTrashWithFull<QVTrashIcon>(std::move(full), std::move(empty));
}

std::shared_ptr<QVTrashIcon> QVTrashIcon::trashWithFull(std::shared_ptr<NSImage> full,
                                                        std::shared_ptr<NSImage> fullRef,
                                                        std::shared_ptr<NSImage> empty,
                                                        std::shared_ptr<NSImage> emptyRef)
{
    if (!fullRef || !emptyRef) return nullptr;
    // Checks full and empty for null and size, and gives up both pointers, so neither may be used
    // below.
    std::shared_ptr<QVTrashIcon> set = QVTrashIcon::trashWithFull(std::move(full), std::move(empty));
    if (!set) return nullptr;

    const std::shared_ptr<QVImageBitmapRep> fullRefRep = QVImageBitmapRep::initWithImage(fullRef.get());
    const std::shared_ptr<QVImageBitmapRep> emptyRefRep = QVImageBitmapRep::initWithImage(emptyRef.get());
    // The test has to precede the reduction: QVTrashReduce resizes the rep itself, which would
    // then measure 128 × 128.
    if (!QVTrashIsDoubleResolution(*fullRefRep) || !QVTrashIsDoubleResolution(*emptyRefRep)) return nullptr;
    std::shared_ptr<NSImage> reducedFullRef = QVTrashReduce(*fullRefRep);
    std::shared_ptr<NSImage> reducedEmptyRef = QVTrashReduce(*emptyRefRep);
    if (!reducedFullRef || !reducedEmptyRef) return nullptr;

    // Attached only now that both reductions exist; an earlier return simply drops the unfinished
    // set.
    set->setFullRef2x(std::move(fullRef));
    set->setEmptyRef2x(std::move(emptyRef));
    set->setFullRef(std::move(reducedFullRef));
    set->setEmptyRef(std::move(reducedEmptyRef));
    return set;
}

std::shared_ptr<QVTrashIcon> QVTrashIcon::trashForDirectory(const std::string& directory)
{
    // Reading stops at the first file that gives no picture; later files are not read.
    std::array<std::shared_ptr<NSImage>, 4> pictures;
    // This order must match the binding of `pictures` below; a swapped pair would pass every size
    // test and go unnoticed.
    const std::array<std::string_view, 4> names{QVTrashFileNames::empty2x, QVTrashFileNames::emptyRef2x,
                                                QVTrashFileNames::full2x, QVTrashFileNames::fullRef2x};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!(pictures[i] = QVTrashReadPicture(directory, names[i]))) return nullptr;
    // Names the slots in reading order; the factory takes the full pictures first.
    auto& [empty, emptyRef, full, fullRef] = pictures;
    return QVTrashIcon::trashWithFull(std::move(full), std::move(fullRef), std::move(empty), std::move(emptyRef));
}

bool QVTrashIcon::writeToDirectory(const std::string& directory) const
{
    // Replaces the simple set's writing whole: all eight files are this set's own, so
    // nothing is removed.
    const std::array<QVTrashFile, 8> files{{
        {QVTrashFileNames::empty2x, empty2x().get()},
        {QVTrashFileNames::emptyRef2x, emptyRef2x_.get()},
        {QVTrashFileNames::full2x, full2x().get()},
        {QVTrashFileNames::fullRef2x, fullRef2x_.get()},
        {QVTrashFileNames::empty, empty().get()},
        {QVTrashFileNames::emptyRef, emptyRef_.get()},
        {QVTrashFileNames::full, full().get()},
        {QVTrashFileNames::fullRef, fullRef_.get()},
    }};
    // The four base pictures come through accessors because their fields are private to the simple
    // set. A false result can leave the earlier files of the list already replaced.
    return QVTrashWritePictures(directory, files);
}
