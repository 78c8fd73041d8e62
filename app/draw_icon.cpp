// Draws the program's icon, app/kestrel_icon.png: a falcon's wings over a falling box.
// Run by hand after changing the drawing: kestrel_draw_icon app/kestrel_icon.png
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int Size = 64;

void drawBackground(QPainter& p) {
    QLinearGradient sky(0, 0, 0, Size);
    sky.setColorAt(0.0, QColor(40, 92, 160));
    sky.setColorAt(1.0, QColor(12, 28, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(1, 1, Size - 2, Size - 2), 12, 12);
}

// A box tipped onto one corner, its three visible faces lit from the upper left.
void drawBox(QPainter& p) {
    const QPointF top(34, 30), left(21, 37), right(47, 37), bottom(34, 44);
    const QPointF leftLow(21, 52), rightLow(47, 52), bottomLow(34, 59);
    p.setPen(QPen(QColor(30, 20, 10), 1.2));
    p.setBrush(QColor(236, 178, 96));
    p.drawPolygon(QPolygonF({top, right, bottom, left}));
    p.setBrush(QColor(196, 120, 48));
    p.drawPolygon(QPolygonF({left, bottom, bottomLow, leftLow}));
    p.setBrush(QColor(140, 78, 30));
    p.drawPolygon(QPolygonF({bottom, right, rightLow, bottomLow}));
}

// Swept wings and a tail, seen from below.
void drawFalcon(QPainter& p) {
    QPainterPath bird;
    bird.moveTo(32, 10);
    bird.cubicTo(26, 6, 14, 6, 5, 14);
    bird.cubicTo(14, 12, 22, 14, 29, 19);
    bird.lineTo(30, 26);
    bird.lineTo(34, 26);
    bird.lineTo(35, 19);
    bird.cubicTo(42, 14, 50, 12, 59, 14);
    bird.cubicTo(50, 6, 38, 6, 32, 10);
    bird.closeSubpath();
    p.setPen(QPen(QColor(20, 12, 6), 1.0));
    p.setBrush(QColor(120, 64, 28));
    p.drawPath(bird);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kestrel_draw_icon OUTPUT.png\n", stderr);
        return 2;
    }
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter);
    drawBox(painter);
    drawFalcon(painter);
    painter.end();
    if (!image.save(argv[1], "PNG")) {
        std::fprintf(stderr, "kestrel_draw_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
