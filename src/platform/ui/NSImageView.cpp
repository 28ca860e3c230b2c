/*
 * Keeps the picture twice, as image_ for its owner and as shown_, the converted pixels that
 * painting uses; setImage is where both change together. Pastes, drops and deletions all go
 * through setImageByUser, so imageChanged comes before imageChangedByUser. A drag fills dragged_
 * on entering, is answered from it while moving, and hands it over on the drop or loses it on
 * leaving. Opening a file is not done here: the key, double-click and menu paths just emit
 * openRequested.
 */
#include "platform/ui/NSImageView.h"

#include "platform/ui/NSImageViewAccessibility.h"
#include "platform/ui/NSImagePasteboard.h"
#include "platform/ui/QImageBridge.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kInset = 6;  // between the bezel and the picture
constexpr int kFocusMarkWidth = 2;  // inside the bezel, within the inset

// The picture's own size in points, scaled down (never up) to fit `bounds`, centred.
QRectF fittedRect(QSizeF natural, const QRectF& bounds)
{
    // An empty size or area gives an empty rectangle. A 400 by 200 picture in a 100 by 100 area
    // becomes 100 by 50, starting 25 below the top; one of 50 by 50 keeps its size.
    if (natural.isEmpty() || bounds.isEmpty()) return {};
    if (natural.width() > bounds.width() || natural.height() > bounds.height())
        natural.scale(bounds.size(), Qt::KeepAspectRatio);
    QRectF result(QPointF(), natural);
    result.moveCenter(bounds.center());
    return result;
}

}  // namespace

NSImageView::NSImageView(QWidget* parent) : QFrame(parent)
{
    // Each well calls this, and calls after the first do nothing.
    NSImageViewInstallAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    setMinimumSize(64, 64);
    setFocusPolicy(Qt::NoFocus);
}

void NSImageView::setImage(std::shared_ptr<NSImage> image)
{
    // Both members are updated before the signal, so a slot that reads image() or pictureRect()
    // sees the new picture.
    image_ = std::move(image);
    shown_ = QImageFromNSImage(image_.get());
    update();
    emit imageChanged();
}

void NSImageView::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    update();
}

QSize NSImageView::sizeForPictureArea(QSize area) const
{
    // The border counts on both sides: with a frame width of 2 it is 8, so an area of 100 by 100
    // needs a well of 116 by 116. This must stay the inverse of the inset in pictureRect.
    const int border = frameWidth() + kInset;
    return area + QSize(2 * border, 2 * border);
}

QRectF NSImageView::pictureRect() const
{
    if (shown_.isNull()) return {};
    // The picture's size in points wins over its pixel count: 144 pixels with a size of 72 are
    // drawn at most 72 wide. The pixel count serves only when either side of that size is not
    // positive.
    QSizeF natural = image_ && image_->size().width > 0 && image_->size().height > 0
                         ? QSizeF(image_->size().width, image_->size().height)
                         : QSizeF(shown_.size());
    return fittedRect(natural, QRectF(contentsRect()).adjusted(kInset, kInset, -kInset, -kInset));
}

void NSImageView::setImageByUser(std::shared_ptr<NSImage> image)
{
    setImage(std::move(image));
    emit imageChangedByUser();
}

void NSImageView::setEditable(bool editable)
{
    editable_ = editable;
    // Drops and focus follow the flag together, so a read-only well is skipped by Tab and by
    // clicks.
    setAcceptDrops(editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

QSize NSImageView::sizeHint() const
{
    return {160, 160};
}

void NSImageView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!shown_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), shown_);
    } else if (editable_) {
        paintPlaceholder(painter);
    }
    if (hasFocus()) paintFocusMark(painter);
}

// Drawn by the well itself: a style draws its focus frame only once a key has moved
// the focus, so the well focused at launch would show none.
void NSImageView::paintFocusMark(QPainter& painter)
{
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFocusMarkWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so half its width is added to the inset. With a width of
    // 2 the stroke covers 1 to 3 from the contents edge, leaving 3 of kInset's 6 free before the
    // picture.
    const qreal half = kFocusMarkWidth / 2.0;
    painter.drawRect(QRectF(contentsRect()).adjusted(1 + half, 1 + half, -1 - half, -1 - half));
}

void NSImageView::paintPlaceholder(QPainter& painter)
{
    if (placeholder_.isEmpty()) return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QRect area = contentsRect().adjusted(kInset, kInset, -kInset, -kInset);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
}

void NSImageView::keyPressEvent(QKeyEvent* event)
{
    // Copying works in a read-only well too. The clipboard takes ownership of the data, and is
    // left as it was when the picture yields none.
    if (event->matches(QKeySequence::Copy) && image_) {
        if (auto data = mimeDataFromNSImage(*image_)) QGuiApplication::clipboard()->setMimeData(data.release());
        return;
    }
    if (editable_ && event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Enter on the keypad carries KeypadModifier, so that counts as plain; combinations such as
    // Ctrl+Return go on to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (editable_ && plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        // On an empty well the key is consumed but no change is signalled.
        if (image_) setImageByUser(nullptr);
        return;
    }
    if (editable_ && plain &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit openRequested();
        return;
    }
    QFrame::keyPressEvent(event);
}

void NSImageView::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Missing clipboard data and data without a picture end the same way, in a refusal.
    if (auto image = data ? NSImageFromMimeData(*data) : nullptr) {
        setImageByUser(std::move(image));
        return;
    }
    emit inputRefused(Offer::paste);
}

// The drag is decoded as soon as it enters, so that what cannot be dropped is refused
// while the user still holds it, and the drop itself reuses the picture.
void NSImageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Assigning in every case also discards what an earlier drag left. A read-only well decodes
    // nothing and refuses without a signal.
    dragged_ = editable_ && event->mimeData() ? NSImageFromMimeData(*event->mimeData()) : nullptr;
    if (dragged_) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    if (editable_) emit inputRefused(Offer::drag);
}

void NSImageView::dragMoveEvent(QDragMoveEvent* event)
{
    // Moves arrive repeatedly, so the answer rests on the kept picture and nothing is decoded
    // again.
    if (dragged_) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void NSImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragged_.reset();
    QFrame::dragLeaveEvent(event);
}

void NSImageView::dropEvent(QDropEvent* event)
{
    // Moving it out leaves dragged_ null, so this picture cannot be taken for that of a later
    // drag.
    std::shared_ptr<NSImage> image = std::move(dragged_);
    // Decodes now if no picture was kept from the drag's entry.
    if (!image && editable_ && event->mimeData()) image = NSImageFromMimeData(*event->mimeData());
    if (!editable_ || !image) {
        // Ignored, the drop is reported to its source as not taken, never as a copy.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setImageByUser(std::move(image));
}

void NSImageView::mousePressEvent(QMouseEvent* event)
{
    if (editable_) setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void NSImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (editable_ && event->button() == Qt::LeftButton) {
        emit openRequested();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void NSImageView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!editable_) {
        QFrame::contextMenuEvent(event);
        return;
    }
    setFocus(Qt::PopupFocusReason);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("qv_well_menu"));
    QAction* open = menu.addAction(tr("Open…"));
    QAction* paste = menu.addAction(tr("Paste"));
    QAction* clear = menu.addAction(tr("Clear"));
    clear->setEnabled(image_ != nullptr);
    // The menu is closed before the chosen action runs, so an open dialog or a refusal
    // does not appear under it.
    QAction* chosen = menu.exec(event->globalPos());
    // A dismissed menu returns null and matches no action. The picture is tested again for Clear
    // because events are handled while the menu is open. The local action named paste hides the
    // method, hence this->paste().
    if (chosen == open) emit openRequested();
    else if (chosen == paste) this->paste();
    else if (chosen == clear && image_) setImageByUser(nullptr);
}
