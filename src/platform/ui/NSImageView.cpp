#include "platform/ui/NSImageView.h"

#include "platform/ui/NSImagePasteboard.h"
#include "platform/ui/QImageBridge.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr int kInset = 6;  // between the bezel and the picture

// The picture's own size in points, scaled down (never up) to fit `bounds`, centred.
QRectF fittedRect(QSizeF natural, const QRectF& bounds)
{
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
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(2);
    setMinimumSize(64, 64);
    setFocusPolicy(Qt::NoFocus);
}

void NSImageView::setImage(std::shared_ptr<NSImage> image)
{
    image_ = std::move(image);
    shown_ = QImageFromNSImage(image_.get());
    update();
}

void NSImageView::setEditable(bool editable)
{
    editable_ = editable;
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
        QSizeF natural = image_ && image_->size().width > 0 && image_->size().height > 0
                             ? QSizeF(image_->size().width, image_->size().height)
                             : QSizeF(shown_.size());
        QRectF target = fittedRect(natural, QRectF(contentsRect()).adjusted(kInset, kInset, -kInset, -kInset));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown_);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void NSImageView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && image_) {
        if (auto data = mimeDataFromNSImage(*image_)) QGuiApplication::clipboard()->setMimeData(data.release());
        return;
    }
    if (editable_ && event->matches(QKeySequence::Paste)) {
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
            if (auto image = NSImageFromMimeData(*data)) takeImageFromUser(std::move(image));
        return;
    }
    if (editable_ && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier) {
        if (image_) takeImageFromUser(nullptr);
        return;
    }
    QFrame::keyPressEvent(event);
}

void NSImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (editable_ && event->mimeData() && mimeDataMayHoldImage(*event->mimeData())) event->acceptProposedAction();
}

void NSImageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (editable_ && event->mimeData() && mimeDataMayHoldImage(*event->mimeData())) event->acceptProposedAction();
}

void NSImageView::dropEvent(QDropEvent* event)
{
    if (!editable_ || !event->mimeData()) return;
    auto image = NSImageFromMimeData(*event->mimeData());
    if (!image) return;
    event->acceptProposedAction();
    takeImageFromUser(std::move(image));
}

void NSImageView::mousePressEvent(QMouseEvent* event)
{
    if (editable_) setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void NSImageView::takeImageFromUser(std::shared_ptr<NSImage> image)
{
    setImage(std::move(image));
    emit imageChangedByUser();
}
