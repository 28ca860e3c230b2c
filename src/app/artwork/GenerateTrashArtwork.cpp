// Draws the editor's default Trash pictures and its application icon, 256 × 256 with
// alpha, into the folder given as the only argument. Run by hand; the pictures it
// made are kept in src/app/Resources. With "--icon SIDE FILE" it draws the application
// icon alone at SIDE × SIDE pixels, from the same shapes rather than a scaled copy;
// the build makes the installed theme icons that way.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

const QColor kBinLight(0xf2, 0x9e, 0x4c);  // apricot
const QColor kBinDark(0xb8, 0x4a, 0x1f);   // burnt orange
const QColor kRim(0x7a, 0x2e, 0x12);
const QColor kPaper(0xfb, 0xf0, 0xd9);
const QColor kPaperShade(0xd9, 0xb9, 0x86);

QImage blankCanvas()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A tapered bin with vertical ribs, its rim at y = 78.
void drawBin(QPainter& p)
{
    QPainterPath body;
    body.moveTo(52, 78);
    body.lineTo(204, 78);
    body.lineTo(186, 236);
    body.quadTo(128, 248, 70, 236);
    body.closeSubpath();
    QLinearGradient fill(52, 0, 204, 0);
    fill.setColorAt(0, kBinDark);
    fill.setColorAt(0.35, kBinLight);
    fill.setColorAt(1, kBinDark);
    p.setPen(QPen(kRim, 4));
    p.setBrush(fill);
    p.drawPath(body);
    p.setPen(QPen(kRim.lighter(130), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        double top = 84 + i * 30, bottom = 96 + i * 22;
        p.drawLine(QPointF(top, 96), QPointF(bottom, 222));
    }
    p.setPen(QPen(kRim, 4));
    p.setBrush(kBinDark);
    p.drawRoundedRect(QRectF(44, 68, 168, 18), 8, 8);
}

void drawLid(QPainter& p, double angle, QPointF pivot)
{
    p.save();
    p.translate(pivot);
    p.rotate(angle);
    p.setPen(QPen(kRim, 4));
    p.setBrush(kBinLight);
    p.drawRoundedRect(QRectF(-88, -20, 176, 20), 9, 9);
    p.setBrush(kBinDark);
    p.drawRoundedRect(QRectF(-22, -34, 44, 16), 7, 7);
    p.restore();
}

void drawPaperBall(QPainter& p, QPointF centre, double radius)
{
    QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    fill.setColorAt(0, kPaper);
    fill.setColorAt(1, kPaperShade);
    p.setPen(QPen(kPaperShade.darker(140), 3));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius * 0.9);
    p.setPen(QPen(kPaperShade.darker(120), 2));
    p.drawArc(QRectF(centre.x() - radius / 2, centre.y() - radius / 3, radius, radius / 2), 20 * 16, 140 * 16);
}

QImage emptyTrash()
{
    QImage image = blankCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBin(p);
    drawLid(p, 0, QPointF(128, 66));
    return image;
}

// No lid and paper heaped over the rim: full at a glance.
QImage fullTrash()
{
    QImage image = blankCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBin(p);
    drawPaperBall(p, QPointF(82, 66), 26);
    drawPaperBall(p, QPointF(172, 64), 28);
    drawPaperBall(p, QPointF(126, 58), 32);
    drawPaperBall(p, QPointF(150, 28), 22);
    return image;
}

// The empty bin with a round badge of two arrows: a Trash that gets swapped.
void drawApplicationIcon(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    drawBin(p);
    drawLid(p, 0, QPointF(128, 66));
    p.setPen(QPen(kRim, 5));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(188, 188), 56, 56);
    p.setPen(QPen(kBinDark, 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(158, 158, 60, 60), 30 * 16, 150 * 16);
    p.drawArc(QRectF(158, 158, 60, 60), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBinDark);
    p.drawPolygon(QPolygonF({QPointF(210, 150), QPointF(230, 174), QPointF(202, 178)}));
    p.drawPolygon(QPolygonF({QPointF(166, 226), QPointF(146, 202), QPointF(174, 198)}));
}

QImage applicationIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(side / 256.0, side / 256.0);
    drawApplicationIcon(p);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--icon") {
        bool isNumber = false;
        const int side = QByteArray(argv[2]).toInt(&isNumber);
        if (!isNumber || side < 8 || side > 1024) {
            std::fprintf(stderr, "%s: SIDE must be 8 to 1024\n", argv[0]);
            return 2;
        }
        return applicationIcon(side).save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --icon SIDE FILE\n", argv[0]);
        return 2;
    }
    QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = fullTrash().save(folder + "/trashfull@2x.png") && emptyTrash().save(folder + "/trashempty@2x.png") &&
              applicationIcon(256).save(folder + "/trash-editor.png");
    return ok ? 0 : 1;
}
