// Draws the Dock stand-in's own Trash pictures: a cool grey-blue wire basket, empty or
// holding crumpled paper, at 256 and 128 pixels, each with its floor reflection.
// Usage: GenerateDockArtwork FOLDER  (writes the eight PNG files into FOLDER)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

// The basket is laid out in a 256 by 256 square centred on x = 128, with y growing downwards;
// drawIcon scales it to the real size.
constexpr double kTopY = 58, kTopRadiusX = 90, kTopRadiusY = 20;
constexpr double kBottomY = 228, kBottomRadiusX = 64, kBottomRadiusY = 13;
constexpr int kWires = 28;
constexpr int kRings = 6;
const QColor kWire(0x6f, 0x8c, 0xa8);
const QColor kBackWire(0x6f, 0x8c, 0xa8, 110);
const QColor kRim(0xc4, 0xd2, 0xe0);
const QColor kRimShade(0x4a, 0x60, 0x78);

// Maps a height and an angle to a point on the basket's wall: t = 0 is the rim, t = 1 the base,
// and centre and radii are interpolated between them. For t = 0.5 and angle 0, y is 143 and rx is
// 77, giving (205, 143). Angles with a positive sine land lower in the picture, which is the side
// facing the viewer.
QPointF onEllipse(double t, double angle)
{
    const double y = kTopY + t * (kBottomY - kTopY);
    const double rx = kTopRadiusX + t * (kBottomRadiusX - kTopRadiusX);
    const double ry = kTopRadiusY + t * (kBottomRadiusY - kTopRadiusY);
    return {128 + rx * std::cos(angle), y + ry * std::sin(angle)};
}

// Half of each ring and every wire on one side (front: towards the viewer).
void drawMesh(QPainter& p, bool front)
{
    p.setPen(QPen(front ? kWire : kBackWire, front ? 3.2 : 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < kWires; ++i) {
        // The half step keeps wires off angles 0 and pi, where the sine changes sign. With 28
        // wires, i = 0 to 13 fall in front and 14 to 27 behind, so the two passes together draw
        // each wire once.
        const double angle = 2 * M_PI * (i + 0.5) / kWires;
        if ((std::sin(angle) > 0) != front) continue;
        p.drawLine(onEllipse(0, angle), onEllipse(1, angle));
    }
    // Starts at 1 and stops before kRings because drawBasket draws the rim and base itself; the
    // rings sit at t = 1/6 to 5/6. Each half is a polyline of 48 segments, from 0 to pi in front
    // and pi to 2 pi behind.
    for (int r = 1; r < kRings; ++r) {
        QPainterPath ring;
        const double t = double(r) / kRings;
        const double from = front ? 0 : M_PI;
        ring.moveTo(onEllipse(t, from));
        for (int s = 1; s <= 48; ++s) ring.lineTo(onEllipse(t, from + M_PI * s / 48));
        p.drawPath(ring);
    }
}

void drawPaperBall(QPainter& p, QPointF centre, double radius, double turn)
{
    QRadialGradient shade(centre - QPointF(radius * 0.3, radius * 0.35), radius * 1.4);
    shade.setColorAt(0, QColor(0xf6, 0xf9, 0xfc));
    shade.setColorAt(1, QColor(0xb9, 0xc8, 0xd6));
    p.setPen(QPen(QColor(0x8a, 0x9c, 0xae), 1.6));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius * 0.9);
    p.setPen(QPen(QColor(0x9d, 0xae, 0xbf), 1.4));
    for (int k = 0; k < 3; ++k) {
        // A step of 2.1 radians is about a third of a turn, which spreads the three creases around
        // the ball. They end at 0.8 of the radius, inside the outline even where it is flattened
        // to 0.9.
        const double a = turn + k * 2.1;
        p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * radius * 0.15,
                   centre + QPointF(std::cos(a + 0.6), std::sin(a + 0.6)) * radius * 0.8);
    }
}

// Paints from back to front, so the order of calls makes the depth: tinted body, base, far mesh,
// paper, near mesh, rim. Paper drawn after the near mesh would seem to lie outside the basket.
void drawBasket(QPainter& p, bool full)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    // The outline runs down the right edge, along the front of the base, up the left edge and back
    // over the far half of the rim, so the tint covers the opening too.
    body.moveTo(onEllipse(0, 0));
    body.lineTo(onEllipse(1, 0));
    for (int s = 1; s <= 48; ++s) body.lineTo(onEllipse(1, M_PI * s / 48));
    body.lineTo(onEllipse(0, M_PI));
    for (int s = 1; s <= 48; ++s) body.lineTo(onEllipse(0, M_PI + M_PI * s / 48));
    p.fillPath(body, QColor(0x9f, 0xb4, 0xc8, 46));

    p.setPen(QPen(kRimShade, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(128, kBottomY), kBottomRadiusX, kBottomRadiusY);
    drawMesh(p, false);
    if (full) {
        drawPaperBall(p, {92, 52}, 30, 0.3);
        drawPaperBall(p, {156, 48}, 33, 1.7);
        drawPaperBall(p, {124, 30}, 27, 2.9);
        drawPaperBall(p, {118, 88}, 24, 4.1);
    }
    drawMesh(p, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRimShade, 8));
    // The shade is wider and 1.5 lower than the rim drawn over it. At the front of the ellipse it
    // reaches from 2.5 above the rim's centre line to 5.5 below, while the rim covers 2.5 each
    // way, leaving a dark edge of 3 on the underside only.
    p.drawEllipse(QPointF(128, kTopY + 1.5), kTopRadiusX, kTopRadiusY);
    p.setPen(QPen(kRim, 5));
    p.drawEllipse(QPointF(128, kTopY), kTopRadiusX, kTopRadiusY);
}

QImage drawIcon(int side, bool full)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Pen widths scale along with the coordinates: at 128 pixels the rim's width of 5 becomes 2.5.
    p.scale(side / 256.0, side / 256.0);
    drawBasket(p, full);
    return image;
}

// The icon upside down, fading out towards the bottom, as the floor shows it.
QImage reflectionOf(const QImage& icon)
{
    QImage image = icon.mirrored(false, true);
    QPainter p(&image);
    // DestinationIn keeps the picture's own colours and multiplies them by the gradient's alpha,
    // so the black in the stops never shows. Opacity starts at 105/255, about 41 percent, and
    // reaches zero at 45 percent of the height; below that the last stop continues and clears the
    // rest.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, 0, image.height() * 0.45);
    fade.setColorAt(0, QColor(0, 0, 0, 105));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), fade);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Built before the arguments are counted, because Qt removes the options it recognises from
    // argc and argv.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: GenerateDockArtwork FOLDER\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    struct Output {
        const char* icon;
        const char* reflection;
        int side;
        bool full;
    };
    const Output outputs[] = {
        {"trashfull@2x.png", "trashfullreflection@2x.png", 256, true},
        {"trashempty@2x.png", "trashemptyreflection@2x.png", 256, false},
        {"trashfull.png", "trashfullreflection.png", 128, true},
        {"trashempty.png", "trashemptyreflection.png", 128, false},
    };
    for (const Output& output : outputs) {
        const QImage icon = drawIcon(output.side, output.full);
        // A failed icon skips its reflection, and the first failure ends the run; files already
        // written stay in the folder.
        if (!icon.save(folder.filePath(output.icon), "PNG") ||
            !reflectionOf(icon).save(folder.filePath(output.reflection), "PNG")) {
            std::fprintf(stderr, "GenerateDockArtwork: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
