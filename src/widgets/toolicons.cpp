/*
 * Paints tool-button pictures in code instead of loading files. Each picture function draws on a
 * 32 by 32 canvas, and render scales that canvas to a pixel size. drawnIcon renders a picture at
 * five sizes and adds a greyed copy for the disabled mode. toolIcon picks the picture function for
 * an enum value.
 */
#include "widgets/toolicons.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
const QColor kInk(60, 64, 72);
const QColor kPaper(255, 255, 255);
const QColor kBlue(48, 112, 196);
const QColor kPencil(232, 170, 50);

QPen pen(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A page with text lines; the pencil lies across its lower right corner.
void reportDesign(QPainter& p)
{
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 3, 17, 23));
    p.setPen(pen(kBlue, 1.6));
    for (qreal y : {8.0, 12.0, 16.0})
        p.drawLine(QPointF(8.5, y), QPointF(18.5, y));
    p.save();
    // The pencil is drawn in its own frame, turned 45 degrees about a point near the page's lower
    // right corner; save and restore keep that turn from reaching later drawing.
    p.translate(22, 20);
    p.rotate(45);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kPencil);
    p.drawRect(QRectF(-2.5, -10, 5, 14));
    QPainterPath tip;
    tip.moveTo(-2.5, 4);
    tip.lineTo(2.5, 4);
    tip.lineTo(0, 9);
    tip.closeSubpath();
    p.setBrush(QColor(245, 222, 180));
    p.drawPath(tip);
    p.restore();
}

void magnifier(QPainter& p)
{
    p.setPen(pen(kInk, 2.2));
    p.setBrush(QColor(225, 238, 252));
    p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
    p.setPen(pen(kInk, 4));
    // The thick handle runs from just outside the lens toward the lower right corner.
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
}

void magnifierSign(QPainter& p, bool plus)
{
    magnifier(p);
    p.setPen(pen(kBlue, 2.4));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    // Only plus adds the vertical stroke; the horizontal stroke alone is the minus.
    if (plus)
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

void actualSize(QPainter& p)
{
    magnifier(p);
    p.setPen(kBlue);
    QFont f;
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(4.5, 4.5, 17, 17), Qt::AlignCenter, "1:1");
}

// Four corner brackets around a picture.
void fullView(QPainter& p)
{
    p.setPen(pen(kInk, 2.2));
    p.setBrush(Qt::NoBrush);
    const qreal a = 4, b = 28, l = 7;
    // Each of the four corners gets two strokes of length l pointing inward: the sign is +1 at 4
    // and -1 at 28.
    for (const auto& [x, dx] : {std::pair{a, 1.0}, std::pair{b, -1.0}})
        for (const auto& [y, dy] : {std::pair{a, 1.0}, std::pair{b, -1.0}}) {
            p.drawLine(QPointF(x, y), QPointF(x + dx * l, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + dy * l));
        }
    p.setPen(pen(kBlue, 1.2));
    p.setBrush(QColor(200, 224, 250));
    p.drawRect(QRectF(10, 10, 12, 12));
}

QPixmap render(const std::function<void(QPainter&)>& draw, int size)
{
    QPixmap pm(size, size);
    // The transparent fill lets areas the drawing leaves untouched stay see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by size / 32 lets the drawings use canvas units: the factor is 0.5 at 16 pixels and
    // 1.5 at 48.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pm;
}

QPixmap greyed(const QPixmap& pm)
{
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // The grey keeps half the brightness on a light base, so black becomes 110 and white
            // 237. Alpha drops to three fifths, so 255 becomes 153.
            const int grey = 110 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
        }
    }
    return QPixmap::fromImage(img);
}
}

QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) {
        const QPixmap pm = render(draw, size);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(greyed(pm), QIcon::Disabled);
    }
    return icon;
}

QIcon toolIcon(ToolIcon which)
{
    switch (which) {
    case ToolIcon::ReportDesign:
        return drawnIcon(reportDesign);
    case ToolIcon::ZoomIn:
        return drawnIcon([](QPainter& p) { magnifierSign(p, true); });
    case ToolIcon::ZoomOut:
        return drawnIcon([](QPainter& p) { magnifierSign(p, false); });
    case ToolIcon::ActualSize:
        return drawnIcon(actualSize);
    case ToolIcon::FullView:
        return drawnIcon(fullView);
    }
    // Reached only for a value outside the listed ones, and gives a null icon.
    return {};
}
