#pragma once
// A Trash set that also carries the Dock's four reflection pictures, read and written
// as eight files.

#include "QVSimpleTrashIcon.h"

class QVTrashIcon : public QVSimpleTrashIcon {
public:
    // A reflective set when the folder holds one, else a simple set, else null.
    static std::shared_ptr<QVSimpleTrashIcon> trashAppropriateForDirectory(const std::string& directory);
    // The simple factory made for this class: a QVTrashIcon with empty reflections.
    static std::shared_ptr<QVTrashIcon> trashWithFull(std::shared_ptr<NSImage> full, std::shared_ptr<NSImage> empty);
    static std::shared_ptr<QVTrashIcon> trashWithFull(std::shared_ptr<NSImage> full, std::shared_ptr<NSImage> fullRef,
                                                      std::shared_ptr<NSImage> empty, std::shared_ptr<NSImage> emptyRef);
    static std::shared_ptr<QVTrashIcon> trashForDirectory(const std::string& directory);

    bool writeToDirectory(const std::string& directory) const override;

    const std::shared_ptr<NSImage>& fullRef() const { return fullRef_; }
    void setFullRef(std::shared_ptr<NSImage> image) { fullRef_ = std::move(image); }
    const std::shared_ptr<NSImage>& fullRef2x() const { return fullRef2x_; }
    void setFullRef2x(std::shared_ptr<NSImage> image) { fullRef2x_ = std::move(image); }
    const std::shared_ptr<NSImage>& emptyRef() const { return emptyRef_; }
    void setEmptyRef(std::shared_ptr<NSImage> image) { emptyRef_ = std::move(image); }
    const std::shared_ptr<NSImage>& emptyRef2x() const { return emptyRef2x_; }
    void setEmptyRef2x(std::shared_ptr<NSImage> image) { emptyRef2x_ = std::move(image); }

private:
    std::shared_ptr<NSImage> fullRef_;
    std::shared_ptr<NSImage> fullRef2x_;
    std::shared_ptr<NSImage> emptyRef_;
    std::shared_ptr<NSImage> emptyRef2x_;
};
