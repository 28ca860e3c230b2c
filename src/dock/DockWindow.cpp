#include "dock/DockWindow.h"

#include "platform/ui/QImageBridge.h"
#include "dock/DockLayout.h"
#include "dock/DockWindowType.h"
#include "platform/foundation/StepTrace.h"

#include <QPainter>
#include <QScreen>

namespace {

// Above this device pixel ratio the double-resolution pictures are drawn.
constexpr qreal kDoubleResolutionThreshold = 1.5;

QRect toQRect(const DockRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

DockWindow::DockWindow(const DockTrashPictures& pictures, QWidget* parent) : QWidget(parent)
{
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot)
        images_[slot] = QImageFromCGImage(pictures.images[slot].get());
    setWindowTitle(QStringLiteral("Dock"));
    // WindowDoesNotAcceptFocus: WM_HINTS says input=False, and the window manager never
    // gives it the focus; WA_ShowWithoutActivating: it maps with a user time of 0, so
    // the window manager does not focus it when it maps either.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kDockWindowWidth, kDockWindowHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void DockWindow::setTrashFull(bool full)
{
    if (full == trashFull_) return;
    trashFull_ = full;
    update();
}

void DockWindow::placeAtBottomOfScreen()
{
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // On an area 1920 x 1080 at 0,0 the 480 x 176 window lands at x 720, y 904.
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() - height());
}

void DockWindow::showAsDock()
{
    // The native window first, so that its type is in place before it maps.
    (void)winId();
    setDockWindowType(windowHandle());
    show();
}

void DockWindow::paintEvent(QPaintEvent*)
{
    traceStepOnce(firstPaintTraced_, "first-paint");
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor::fromRgba(kDockBackgroundColor));
    painter.fillRect(toQRect(kDockFloorRect), QColor::fromRgba(kDockFloorColor));

    const bool doubleResolution = devicePixelRatioF() > kDoubleResolutionThreshold;
    const QImage& icon = images_[static_cast<std::size_t>(dockTrashSlotFor(trashFull_, doubleResolution, false))];
    const QImage& reflection =
        images_[static_cast<std::size_t>(dockTrashSlotFor(trashFull_, doubleResolution, true))];
    if (!icon.isNull()) painter.drawImage(toQRect(kDockIconRect), icon);
    if (!reflection.isNull()) {
        painter.setClipRect(toQRect(kDockFloorRect));
        painter.drawImage(toQRect(kDockReflectionRect), reflection);
    }
}
