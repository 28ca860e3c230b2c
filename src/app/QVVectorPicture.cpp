/*
 * Draws an SVG file, scaled to fit and centred, onto a transparent square and hands it on as an
 * NSImage.
 */
#include "app/QVVectorPicture.h"

#include "platform/ui/QImageBridge.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// A theme's pictures are small; a larger file is not one.
constexpr qint64 kLargestFile = 4 << 20;

}  // namespace

std::shared_ptr<NSImage> QVRenderVectorPicture(const std::string& path, int side)
{
    const QString file = QString::fromStdString(path);
    // A missing file has size 0, passes here and is turned down by isValid().
    if (side <= 0 || QFileInfo(file).size() > kLargestFile) return nullptr;
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) return nullptr;
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QSizeF size = renderer.defaultSize().isEmpty() ? QSizeF(side, side) : QSizeF(renderer.defaultSize());
    size.scale(side, side, Qt::KeepAspectRatio);
    // With side 128, a 48 × 24 drawing becomes 128 × 64 and starts at y = 32.
    const QRectF frame((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height());
    QPainter painter(&canvas);
    renderer.render(&painter, frame);
    painter.end();
    return NSImageFromQImage(canvas);
}
