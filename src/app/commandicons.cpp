/*
 * Draws the main window's command pictures in code with QPainter. Each key maps to a lambda in one
 * static table. The lambdas combine shared shape helpers (a table, a plus badge, a person, a
 * calendar) and a fixed set of colours, all in a 32-unit grid. CommandIcon looks the key up and
 * passes the found drawing to drawnIcon. A key that is not in the table gives a
 * default-constructed, empty QIcon.
 */
#include "app/commandicons.h"
#include "widgets/toolicons.h"
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {
using Draw = std::function<void(QPainter&)>;

// Shared palette: every drawing takes its outlines and fills from these constants, often darkened
// for the outline of a filled shape.
const QColor kInk(60, 60, 70);
const QColor kRed(196, 60, 40);
const QColor kWood(176, 112, 52);
const QColor kBlue(48, 112, 196);
const QColor kGreen(46, 150, 80);
const QColor kGold(222, 170, 40);

// Round caps and joins keep short strokes and corners soft at small sizes; the default width of
// 1.6 units is used for most outlines.
QPen pen(const QColor& c, qreal w = 1.6) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A table seen from the front: top board and two legs.
void table(QPainter& p, qreal x, qreal y, qreal w)
{
    // The top board is 4 units high at y, and the two 8-unit legs hang below it, 3 units in from
    // each end; for x 2 and w 24 the legs start at x 5 and 20.5.
    p.setPen(pen(kWood.darker(130)));
    p.setBrush(kWood);
    p.drawRoundedRect(QRectF(x, y, w, 4), 1.5, 1.5);
    p.drawRect(QRectF(x + 3, y + 4, 2.5, 8));
    p.drawRect(QRectF(x + w - 5.5, y + 4, 2.5, 8));
}

// A filled badge of radius 6.5 with a white rim, crossed by two white strokes reaching 3.5 units
// each way from the centre.
void plus(QPainter& p, const QPointF& c, const QColor& color)
{
    p.setPen(pen(Qt::white, 1.2));
    p.setBrush(color);
    p.drawEllipse(c, 6.5, 6.5);
    p.setPen(pen(Qt::white, 2.2));
    p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
    p.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
}

// The head is a circle of radius 5; the shoulders start 7 units below its centre and curve out to
// 10 units each side, and the body closes 19 units below the head.
void person(QPainter& p, const QPointF& head, const QColor& c)
{
    p.setPen(pen(c.darker(140)));
    p.setBrush(c);
    p.drawEllipse(head, 5, 5);
    QPainterPath body;
    body.moveTo(head + QPointF(-10, 19));
    body.quadTo(head + QPointF(-10, 7), head + QPointF(0, 7));
    body.quadTo(head + QPointF(10, 7), head + QPointF(10, 19));
    body.closeSubpath();
    p.drawPath(body);
}

// White sheet with a 6-unit red header band across the top.
void calendar(QPainter& p, const QRectF& r)
{
    p.setPen(pen(kInk));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(kRed);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 6));
    p.setPen(pen(kInk, 1.0));
    // Three rows of four 2.5-unit day squares, starting 9 units below the top; columns are (width
    // − 6) / 4 apart, so a 22-wide calendar spaces them 4 units apart.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(r.left() + 3 + col * (r.width() - 6) / 4, r.top() + 9 + row * 5, 2.5, 2.5));
}

const QHash<QString, Draw>& drawings()
{
    // A function-local static: the table is built on the first call only and shared by every later
    // lookup.
    static const QHash<QString, Draw> all = {
        {"login", [](QPainter& p) {
             person(p, {13, 9}, kBlue);
             p.setPen(pen(kGreen, 2.4));
             p.setBrush(Qt::NoBrush);
             // Angles are in sixteenths of a degree: the arc starts at 30° and runs 280°, leaving
             // a gap near the top right where the arrowhead polygon sits.
             p.drawArc(QRectF(18, 15, 12, 12), 30 * 16, 280 * 16);
             p.setBrush(kGreen);
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({{29, 13}, {30.5, 20}, {24, 18}}));
         }},
        {"board", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(236, 240, 246));
             p.drawRoundedRect(QRectF(2, 3, 28, 26), 2, 2);
             // Four table states, each shown as one coloured cell.
             const QColor states[4] = {kGreen, kGold, kRed, QColor(150, 150, 150)};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(states[i]);
                 p.setPen(pen(states[i].darker(140), 1.0));
                 // i % 2 picks the column and i / 2 the row of a 2 × 2 grid; for i = 3 the cell
                 // sits at (17, 17).
                 p.drawRoundedRect(QRectF(5 + (i % 2) * 12, 6 + (i / 2) * 11, 10, 9), 1.5, 1.5);
             }
         }},
        {"reserve", [](QPainter& p) {
             calendar(p, QRectF(2, 4, 22, 22));
             p.setPen(pen(kInk));
             p.setBrush(Qt::white);
             // A clock face over the calendar's lower right corner, with one hand pointing up and
             // one to the right.
             p.drawEllipse(QPointF(23, 22), 7, 7);
             p.drawLine(QPointF(23, 22), QPointF(23, 17.5));
             p.drawLine(QPointF(23, 22), QPointF(26.5, 23.5));
         }},
        {"open", [](QPainter& p) {
             table(p, 2, 14, 24);
             p.setPen(pen(kInk, 1.2));
             p.setBrush(Qt::white);
             // A plate on the table, with a green plus badge at the top right.
             p.drawEllipse(QRectF(8, 9, 12, 5));
             plus(p, {24.5, 8}, kGreen);
         }},
        {"add", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(Qt::white);
             QPainterPath bowl;
             // The bowl's rim is a straight line at y 15, and two quadratic curves form the
             // rounded bottom down to y 27.
             bowl.moveTo(2, 15);
             bowl.lineTo(26, 15);
             bowl.quadTo(26, 27, 14, 27);
             bowl.quadTo(2, 27, 2, 15);
             p.drawPath(bowl);
             p.setPen(pen(kRed, 1.4));
             p.drawLine(QPointF(5, 19), QPointF(23, 19));
             p.setPen(pen(kWood.darker(120), 1.6));
             // Two slanted parallel strokes in dark wood colour above the bowl.
             p.drawLine(QPointF(10, 13), QPointF(20, 3));
             p.drawLine(QPointF(13, 13), QPointF(23, 4));
             plus(p, {25, 25}, kGreen);
         }},
        {"checkout", [](QPainter& p) {
             p.setPen(pen(kGold.darker(150)));
             p.setBrush(kGold);
             // A gold coin with an inner ring 2.5 units inside its edge.
             p.drawEllipse(QPointF(16, 16), 13, 13);
             p.setBrush(Qt::NoBrush);
             p.setPen(pen(kGold.darker(150), 1.0));
             p.drawEllipse(QPointF(16, 16), 10.5, 10.5);
             p.setPen(pen(QColor(120, 60, 0), 2.2));
             // The dark strokes draw a currency sign: a Y with two crossbars.
             p.drawLine(QPointF(11, 9), QPointF(16, 15));
             p.drawLine(QPointF(21, 9), QPointF(16, 15));
             p.drawLine(QPointF(16, 15), QPointF(16, 24));
             p.drawLine(QPointF(11.5, 16.5), QPointF(20.5, 16.5));
             p.drawLine(QPointF(11.5, 20.5), QPointF(20.5, 20.5));
         }},
        {"shift", [](QPainter& p) {
             // Two people side by side, with a red arrow below pointing from the first to the
             // second.
             person(p, {8, 8}, kBlue);
             person(p, {24, 8}, kGreen);
             p.setPen(pen(kRed, 2.2));
             p.drawLine(QPointF(9, 29), QPointF(23, 29));
             p.setBrush(kRed);
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({{23, 25.5}, {28, 29}, {23, 32}}));
         }},
        {"help", [](QPainter& p) {
             p.setPen(pen(kBlue.darker(140)));
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(16, 16), 13, 13);
             // Bold 20-pixel text, centred in the circle's bounding square.
             QFont f("sans");
             f.setPixelSize(20);
             f.setBold(true);
             p.setFont(f);
             p.setPen(Qt::white);
             p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, "?");
         }},
        {"close", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(230, 230, 230));
             p.drawRect(QRectF(4, 3, 16, 26));
             p.setBrush(kWood);
             // The door leaf is a four-sided polygon hinged on the frame's left edge; the red
             // arrow points out to the right.
             p.drawPolygon(QPolygonF({{4, 3}, {14, 6}, {14, 31}, {4, 29}}));
             p.setPen(pen(kRed, 2.4));
             p.drawLine(QPointF(18, 16), QPointF(29, 16));
             p.drawLine(QPointF(25, 12), QPointF(29, 16));
             p.drawLine(QPointF(25, 20), QPointF(29, 16));
         }},
        {"backup", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(200, 210, 225));
             // Drawn from the bottom disk (i = 2) upward, so each upper disk overlaps the one
             // below it.
             for (int i = 2; i >= 0; --i) {
                 p.drawEllipse(QRectF(5, 6 + i * 7, 22, 7));
             }
         }},
        {"compact", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(200, 210, 225));
             // A block with one red arrow pointing down onto it from above and one pointing up
             // onto it from below.
             p.drawRect(QRectF(8, 10, 16, 12));
             p.setPen(pen(kRed, 2.2));
             p.drawLine(QPointF(16, 2), QPointF(16, 8));
             p.drawLine(QPointF(13, 5), QPointF(16, 8));
             p.drawLine(QPointF(19, 5), QPointF(16, 8));
             p.drawLine(QPointF(16, 30), QPointF(16, 24));
             p.drawLine(QPointF(13, 27), QPointF(16, 24));
             p.drawLine(QPointF(19, 27), QPointF(16, 24));
         }},
        {"report", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(4, 3, 22, 26));
             const QColor bars[3] = {kBlue, kGreen, kRed};
             for (int i = 0; i < 3; ++i) {
                 p.setBrush(bars[i]);
                 // Bar heights are 5, 10 and 15 units, and every bar ends at y 24, so they rise
                 // from left to right.
                 p.drawRect(QRectF(8 + i * 6, 24 - (i + 1) * 5, 4, (i + 1) * 5));
             }
         }},
        {"calc", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(90, 96, 110));
             p.drawRoundedRect(QRectF(6, 2, 20, 28), 2, 2);
             p.setBrush(QColor(200, 230, 200));
             p.drawRect(QRectF(9, 5, 14, 6));
             p.setBrush(Qt::white);
             p.setPen(Qt::NoPen);
             // A 3 × 3 keypad of 3.5-unit keys on a 5-unit pitch under the display.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRect(QRectF(9 + c * 5, 14 + r * 5, 3.5, 3.5));
         }},
        {"notepad", [](QPainter& p) {
             p.setPen(pen(kInk));
             p.setBrush(QColor(255, 250, 220));
             p.drawRect(QRectF(5, 3, 22, 26));
             p.setPen(pen(kBlue, 1.0));
             for (int i = 0; i < 5; ++i)
                 p.drawLine(QPointF(8, 9 + i * 4), QPointF(24, 9 + i * 4));
         }},
        {"about", [](QPainter& p) {
             p.setPen(pen(kGreen.darker(140)));
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(16, 16), 13, 13);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             // A dot and a rounded stem form an "i" mark.
             p.drawEllipse(QPointF(16, 9.5), 2, 2);
             p.drawRoundedRect(QRectF(14.2, 13, 3.6, 11), 1, 1);
         }},
        {"web", [](QPainter& p) {
             p.setPen(pen(kBlue.darker(130)));
             p.setBrush(QColor(210, 228, 250));
             p.drawEllipse(QPointF(16, 16), 13, 13);
             p.setBrush(Qt::NoBrush);
             // The meridian ellipse and three parallels make a globe.
             p.drawEllipse(QRectF(10, 3, 12, 26));
             p.drawLine(QPointF(3, 16), QPointF(29, 16));
             p.drawLine(QPointF(5, 10), QPointF(27, 10));
             p.drawLine(QPointF(5, 22), QPointF(27, 22));
         }},
    };
    return all;
}

}

QIcon CommandIcon(const QString& key)
{
    const auto it = drawings().constFind(key);
    // An unknown key returns a default QIcon, which is empty.
    if (it == drawings().constEnd())
        return {};
    return drawnIcon(it.value());
}
