#pragma once
// An image well: shows a picture scaled down to fit, proportions kept, centred, inside
// a sunken bezel; empty, it shows the bezel alone. An editable well takes a picture
// dropped on it (a picture file or picture data) or pasted (Ctrl+V), copies its
// picture (Ctrl+C) and empties on Delete or Backspace; anything that is not a picture
// leaves it as it was.

#include "platform/appkit/NSImage.h"

#include <QFrame>
#include <QImage>

#include <memory>

class NSImageView : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    explicit NSImageView(QWidget* parent = nullptr);

    // The shown picture, or null.
    const std::shared_ptr<NSImage>& image() const { return image_; }
    // Shows the picture; null empties the well.
    void setImage(std::shared_ptr<NSImage> image);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    QSize sizeHint() const override;

signals:
    // After the user changed the picture by a drop, a paste or a deletion.
    void imageChangedByUser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void takeImageFromUser(std::shared_ptr<NSImage> image);

    std::shared_ptr<NSImage> image_;
    QImage shown_;  // image_'s pixels, converted once
    bool editable_ = false;
};
