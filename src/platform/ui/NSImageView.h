#pragma once
// An image well: shows a picture scaled down to fit, proportions kept, centred, inside
// a sunken bezel; empty, it shows the bezel alone, or a placeholder text when it is
// editable. The well with the keyboard focus shows a frame in the highlight colour
// inside its bezel. An editable well takes a picture dropped on it (a picture file or picture
// data) or pasted (Ctrl+V or its context menu), copies its picture (Ctrl+C) and empties
// on Delete, Backspace or Clear in its context menu. Double-click, Enter, Return, Space
// and Open… in its context menu ask for a file to open, which the owner of the well
// answers. Anything that is not a picture leaves it as it was: a drag of it is refused
// while it is over the well, and the well says so through inputRefused.

#include "platform/appkit/NSImage.h"

#include <QFrame>
#include <QImage>

#include <memory>

class NSImageView : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)

public:
    // How a picture was offered that turned out not to be one.
    enum class Offer { drag, paste };

    explicit NSImageView(QWidget* parent = nullptr);

    // The shown picture, or null.
    const std::shared_ptr<NSImage>& image() const { return image_; }
    // Shows the picture; null empties the well.
    void setImage(std::shared_ptr<NSImage> image);
    // Shows the picture as a drop of it would: imageChangedByUser follows.
    void setImageByUser(std::shared_ptr<NSImage> image);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    // Shown, wrapped and centred, while an editable well is empty.
    const QString& placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString& text);

    // The size of a well whose picture area measures `area`: the bezel and the margin
    // inside it added.
    QSize sizeForPictureArea(QSize area) const;
    // Where the picture is drawn, in the well's coordinates; empty without a picture.
    QRectF pictureRect() const;

    QSize sizeHint() const override;

signals:
    // After every change of the picture, whoever made it.
    void imageChanged();
    // After the user changed the picture by a drop, a paste, a deletion or an open.
    void imageChangedByUser();
    // The user asked an editable well for a picture file.
    void openRequested();
    // A drag over an editable well, or a paste into it, carried no picture; the well
    // kept its picture.
    void inputRefused(NSImageView::Offer offer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paste();
    void paintPlaceholder(QPainter& painter);
    void paintFocusMark(QPainter& painter);

    std::shared_ptr<NSImage> image_;
    QImage shown_;  // image_'s pixels, converted once
    // The picture of the drag over the well, decoded once when it entered.
    std::shared_ptr<NSImage> dragged_;
    QString placeholder_;
    bool editable_ = false;
};
