#include "trash/QVSimpleTrashIcon.h"

#include "QVImageBitmapRep/QVImageBitmapRep.h"
#include "trash/QVTrashFileNames.h"
#include "trash/QVTrashSteps.h"

#include <array>
#include <string_view>

std::shared_ptr<QVSimpleTrashIcon> QVSimpleTrashIcon::trashWithFull(std::shared_ptr<NSImage> full,
                                                                    std::shared_ptr<NSImage> empty)
{
    return makeTrashWithFull<QVSimpleTrashIcon>(std::move(full), std::move(empty));
}

std::shared_ptr<QVSimpleTrashIcon> QVSimpleTrashIcon::buildTrashWithFull(std::shared_ptr<NSImage> full,
                                                                         std::shared_ptr<NSImage> empty,
                                                                         std::shared_ptr<QVSimpleTrashIcon> (*create)())
{
    if (!full || !empty) return nullptr;
    const std::shared_ptr<QVImageBitmapRep> fullRep = QVImageBitmapRep::initWithImage(full.get());
    const std::shared_ptr<QVImageBitmapRep> emptyRep = QVImageBitmapRep::initWithImage(empty.get());
    // Only the exact size is accepted: nothing is scaled to fit before the test.
    if (!QVTrashIsDoubleResolution(*fullRep) || !QVTrashIsDoubleResolution(*emptyRep)) return nullptr;

    std::shared_ptr<QVSimpleTrashIcon> set = create();
    std::shared_ptr<NSImage> reducedFull = QVTrashReduce(*fullRep);
    std::shared_ptr<NSImage> reducedEmpty = QVTrashReduce(*emptyRep);
    // A reduction that could not be drawn would leave a set without its 128 × 128
    // pictures, which every later write would refuse.
    if (!reducedFull || !reducedEmpty) return nullptr;

    set->setFull(std::move(reducedFull));
    set->setEmpty(std::move(reducedEmpty));
    set->setFull2x(std::move(full));
    set->setEmpty2x(std::move(empty));
    return set;
}

std::shared_ptr<QVSimpleTrashIcon> QVSimpleTrashIcon::trashForDirectory(const std::string& directory)
{
    std::shared_ptr<NSImage> empty = QVTrashReadPicture(directory, QVTrashFileNames::empty2x);
    if (!empty) return nullptr;
    std::shared_ptr<NSImage> full = QVTrashReadPicture(directory, QVTrashFileNames::full2x);
    if (!full) return nullptr;
    return QVSimpleTrashIcon::trashWithFull(std::move(full), std::move(empty));
}

bool QVSimpleTrashIcon::writeToDirectory(const std::string& directory) const
{
    const std::array<QVTrashFile, 4> files{{
        {QVTrashFileNames::empty2x, empty2x_.get()},
        {QVTrashFileNames::full2x, full2x_.get()},
        {QVTrashFileNames::empty, empty_.get()},
        {QVTrashFileNames::full, full_.get()},
    }};
    if (!QVTrashWritePictures(directory, files)) return false;

    // The Dock would show its old reflections under the new Trash; they go only once
    // the new pictures are all in place, and a reflection that will not go is no failure.
    for (std::string_view name : {QVTrashFileNames::emptyRef, QVTrashFileNames::emptyRef2x, QVTrashFileNames::fullRef,
                                  QVTrashFileNames::fullRef2x})
        QVTrashRemoveFile(directory, name);
    return true;
}
