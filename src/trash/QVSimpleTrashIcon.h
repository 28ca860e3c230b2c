#pragma once
// One set of the Dock's Trash pictures without reflections: the full and the empty
// Trash at 256 × 256 (full2x, empty2x) and 128 × 128 (full, empty). A finished set is
// never changed.

#include "platform/appkit/NSImage.h"
#include "platform/foundation/NSData.h"

#include <memory>
#include <string>

class QVSimpleTrashIcon {
public:
    QVSimpleTrashIcon() = default;  // all four pictures empty
    virtual ~QVSimpleTrashIcon() = default;

    // A set of the two 256 × 256 pictures and their 128 × 128 reductions, or null when
    // either is absent or does not measure exactly 256 × 256 as a bitmap. The set
    // shares the two pictures passed in.
    static std::shared_ptr<QVSimpleTrashIcon> trashWithFull(std::shared_ptr<NSImage> full,
                                                            std::shared_ptr<NSImage> empty);
    // The set of a folder's "trashempty@2x.png" and "trashfull@2x.png", or null.
    static std::shared_ptr<QVSimpleTrashIcon> trashForDirectory(const std::string& directory);
    // Deletes the Dock's icon caches and restarts the Dock (the Docks of the user who
    // asked and of the superuser end, the project's `open` starts the Dock again);
    // returns when both have finished. A failed start is logged.
    static void restartNecessaryServices();

    // Writes the set into the folder: true when every file was written.
    virtual bool writeToDirectory(const std::string& directory) const;

    const std::shared_ptr<NSImage>& full() const { return full_; }
    void setFull(std::shared_ptr<NSImage> image) { full_ = std::move(image); }
    const std::shared_ptr<NSImage>& full2x() const { return full2x_; }
    void setFull2x(std::shared_ptr<NSImage> image) { full2x_ = std::move(image); }
    const std::shared_ptr<NSImage>& empty() const { return empty_; }
    void setEmpty(std::shared_ptr<NSImage> image) { empty_ = std::move(image); }
    const std::shared_ptr<NSImage>& empty2x() const { return empty2x_; }
    void setEmpty2x(std::shared_ptr<NSImage> image) { empty2x_ = std::move(image); }

protected:
    // trashWithFull: for the class `Trash`, so that a derived class's factory yields
    // an instance of that class.
    template <class Trash>
    static std::shared_ptr<Trash> makeTrashWithFull(std::shared_ptr<NSImage> full, std::shared_ptr<NSImage> empty)
    {
        return std::static_pointer_cast<Trash>(buildTrashWithFull(
            std::move(full), std::move(empty), [] { return std::shared_ptr<QVSimpleTrashIcon>(std::make_shared<Trash>()); }));
    }

private:
    // The steps of trashWithFull:empty:; `create` makes the new, empty set once both
    // pictures have passed the size test.
    static std::shared_ptr<QVSimpleTrashIcon> buildTrashWithFull(std::shared_ptr<NSImage> full,
                                                                 std::shared_ptr<NSImage> empty,
                                                                 std::shared_ptr<QVSimpleTrashIcon> (*create)());

    std::shared_ptr<NSImage> full_;
    std::shared_ptr<NSImage> full2x_;
    std::shared_ptr<NSImage> empty_;
    std::shared_ptr<NSImage> empty2x_;
};

// The picture encoded as a PNG file, or null (no picture, nothing to encode).
std::shared_ptr<NSData> pngData(const NSImage* image);
