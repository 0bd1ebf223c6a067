/*
 * Draws a horizontal bar chart by hand and exposes it to screen readers. Whenever the rows, font
 * or style change, measure works out the label column, the row height and the title and axis
 * strips, and placeAxis chooses nice axis ends and a step. paintEvent then reads those stored
 * values and draws only the rows inside the exposed rectangle. The same row geometry (rowRect,
 * rowAt) serves painting, tooltips and the accessibility layer. There, a factory installed once
 * gives each chart a list interface that makes and caches one item interface per row on demand.
 */
#include "widgets/barlist.h"
#include <QAccessibleWidget>
#include <QEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
// The look of a light chart: blue bars, grey-black texts, light grid lines on white.
const QColor kBarColor(0x20, 0x9f, 0xdf);
const QColor kTextColor(0x40, 0x40, 0x44);
const QColor kAxisColor(0xd6, 0xd6, 0xd6);
const QColor kGridColor(0xe2, 0xe2, 0xe2);
const QColor kBackColor(Qt::white);
constexpr int kMargin = 10;     // around everything
constexpr int kLabelGap = 8;    // between the labels and the zero line
constexpr int kTickLength = 5;  // below the last row
constexpr double kBarShare = 0.7; // of a row's height, the bar
constexpr int kTicks = 5;       // the value axis aims at this many numbers
// The least height of a row: measure uses it whenever the font's height plus 6 is smaller, so a
// 14-pixel font still gets 22-pixel rows.
constexpr int kMinPitch = 22;

// 1, 2, 5 or 10 times a power of ten near x: at or above it when rounding up, else the nearest.
double niceNumber(double x, bool up)
{
    // z is the power of ten at or below x, and q lies in [1, 10). For x = 340, z = 100 and q =
    // 3.4, so both rounding up and rounding to the nearest give 500; x = 125 gives 100 as the
    // nearest. x must be positive, which placeAxis ensures.
    const double z = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / z;
    if (up)
        return (q <= 1 ? 1 : q <= 2 ? 2 : q <= 5 ? 5 : 10) * z;
    return (q < 1.5 ? 1 : q < 3 ? 2 : q < 7 ? 5 : 10) * z;
}

// What screen readers see: a list named by the title with a list item per row, named by its
// label, its value as the value. The items are made when asked for and kept while the chart is.
class BarRowAccessible : public QAccessibleInterface {
public:
    // Row items are not QObjects (object returns nullptr). Each one answers from the chart by its
    // row number, so it reflects whatever the chart holds when asked.
    BarRowAccessible(BarListChart* chart, int row)
        : m_chart(chart)
        , m_row(row)
    {
    }
    // Turns false once the chart is destroyed, which clears the QPointer, or once setRows has left
    // fewer rows than this item's number.
    bool isValid() const override { return m_chart && m_row < m_chart->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_chart ? m_chart->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_chart); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_chart->label(m_row);
        if (t == QAccessible::Value)
            return QString::number(m_chart->value(m_row), 'f', 2);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_chart->rowRect(m_row);
        // rowRect is in widget coordinates, while screen readers expect screen coordinates.
        return QRect(m_chart->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        // A row scrolled out of view, for instance inside a scroll area, reports itself invisible.
        s.invisible = !isValid() || m_chart->visibleRegion().intersected(m_chart->rowRect(m_row)).isEmpty();
        return s;
    }
    int row() const { return m_row; }

private:
    QPointer<BarListChart> m_chart;
    int m_row;
};

class BarListAccessible : public QAccessibleWidget {
public:
    explicit BarListAccessible(BarListChart* chart)
        : QAccessibleWidget(chart, QAccessible::List)
    {
    }
    // The row items were registered with QAccessible, so they are released through their ids when
    // the list interface goes.
    ~BarListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }
    BarListChart* chart() const { return static_cast<BarListChart*>(widget()); }
    int childCount() const override { return chart()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Each index maps to one registered item, so repeated asks return the same interface; a
        // new one is made only the first time.
        auto found = m_rows.constFind(index);
        if (found != m_rows.cend())
            return QAccessible::accessibleInterface(*found);
        auto* row = new BarRowAccessible(chart(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const BarRowAccessible*>(child);
        // Any interface can be passed in, so the cast checks that it is one of this list's rows; a
        // stale row answers -1.
        return row && row->isValid() ? row->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // rowAt gives -1 outside the rows, and child then returns nullptr.
        return child(chart()->rowAt(chart()->mapFromGlobal(QPoint(x, y)).y()));
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? chart()->title() : QAccessibleWidget::text(t);
    }

private:
    mutable QHash<int, QAccessible::Id> m_rows;
};

QAccessibleInterface* barListAccessible(const QString& className, QObject* object)
{
    // Qt asks each installed factory by class name; only BarListChart widgets are taken, and every
    // other object is left to other factories.
    if (className == QLatin1String("BarListChart") && object && object->isWidgetType())
        return new BarListAccessible(static_cast<BarListChart*>(object));
    return nullptr;
}
}

BarListChart::BarListChart(QWidget* parent)
    : QWidget(parent)
{
    // The static initialiser installs the factory once per process, on the first chart built, not
    // once per chart.
    static const bool factory = (QAccessible::installFactory(barListAccessible), true);
    Q_UNUSED(factory);
    // paintEvent fills every exposed rectangle with the background itself, so Qt need not clear it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    measure();
}

BarListChart::~BarListChart() = default;

void BarListChart::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void BarListChart::setRows(const QStringList& labels, const QList<double>& values)
{
    // With three labels and two values, n is 2 and the third label is dropped.
    const qsizetype n = std::min(labels.size(), values.size());
    m_labels = labels.first(n);
    m_values = values.first(n);
    measure();
    update();
    // Reorder tells screen readers to ask for the children again; it is skipped while no
    // accessibility client is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

QFont BarListChart::titleFont() const
{
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    f.setBold(true);
    return f;
}

// Everything that depends on the rows or the font, once per change: the label column's width,
// the row height, the axis.
void BarListChart::measure()
{
    const QFontMetrics fm(font());
    m_labelWidth = 0;
    for (const QString& s : std::as_const(m_labels))
        m_labelWidth = std::max(m_labelWidth, fm.horizontalAdvance(s));
    // With a 14-pixel font, 14 + 6 = 20 is raised to 22; with a 20-pixel font the rows are 26
    // high.
    m_pitch = std::max(kMinPitch, fm.height() + 6);
    m_titleHeight = QFontMetrics(titleFont()).height() + 12;
    m_axisHeight = kTickLength + fm.height() + 6;
    placeAxis();
    // Room for at least one row is kept when the chart is empty. For example, margin 10, title 30,
    // pitch 22, 100 rows and axis 25 give 10 + 30 + 2200 + 25 + 10 = 2275, which a scroll area
    // then scrolls.
    setMinimumHeight(rowsTop() + pitch() * std::max(rowCount(), 1) + m_axisHeight + kMargin);
    updateGeometry();
}

// The axis from the smallest value (or zero) to the largest (or zero), widened to nice numbers.
void BarListChart::placeAxis()
{
    // Both ends start at zero, so zero is always on the axis. Non-finite values are skipped here
    // and later drawn without a bar.
    double low = 0, high = 0;
    for (double v : std::as_const(m_values)) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // A span of 100 or more prints whole numbers; smaller spans print two decimals.
    m_decimals = high - low >= 100 ? 0 : 2;
    // All-zero values, or none, give low = high; widening to low + 1 keeps the range positive for
    // niceNumber and for the division in xOf.
    if (high <= low)
        high = low + 1;
    // For values 0 to 340, the range rounds up to 500 and the step is the nicest number near 500 /
    // 4 = 125, that is 100. The ends become 0 and 400, giving ticks 0, 100, 200, 300 and 400.
    const double range = niceNumber(high - low, true);
    m_step = niceNumber(range / (kTicks - 1), false);
    // (a hair of slack: a division such as 0.3 / 0.1 lands a little off the whole number)
    m_low = std::floor(low / m_step + 1e-9) * m_step;
    m_high = std::ceil(high / m_step - 1e-9) * m_step;
    const QFontMetrics fm(font());
    m_tickWidth = 0;
    // The widest tick text later keeps the last number inside the right margin and spaces the
    // numbers under the axis.
    for (const QString& s : tickTexts())
        m_tickWidth = std::max(m_tickWidth, fm.horizontalAdvance(s));
}

QStringList BarListChart::tickTexts() const
{
    QStringList texts;
    // steps is the number of ticks less one; lround absorbs the rounding left in the division.
    const int steps = int(std::lround((m_high - m_low) / m_step));
    for (int i = 0; i <= steps; ++i) {
        const double v = m_low + i * m_step;
        // A tick within half a step of zero prints as 0, so floating residue never shows as -0.00
        // or a tiny number.
        texts << QString::number(std::fabs(v) < m_step / 2 ? 0.0 : v, 'f', m_decimals);
    }
    return texts;
}

int BarListChart::rowsTop() const { return kMargin + m_titleHeight; }

int BarListChart::plotLeft() const
{
    // the labels give way to the bars only when the widget is too narrow for both
    const int labels = std::min(m_labelWidth, width() * 3 / 5);
    return kMargin + labels + kLabelGap;
}

int BarListChart::plotRight() const
{
    // Half the widest tick text is kept free so the last number, centred on its tick, fits. The
    // result is at least one pixel past plotLeft, so xOf always has a span.
    return std::max(plotLeft() + 1, width() - kMargin - m_tickWidth / 2);
}

double BarListChart::xOf(double value) const
{
    // share is 0 at the axis' low end and 1 at its high end; the clamp keeps any value outside the
    // axis on the plot.
    const double share = (value - m_low) / (m_high - m_low);
    return plotLeft() + std::clamp(share, 0.0, 1.0) * (plotRight() - plotLeft());
}

QRect BarListChart::rowRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, rowsTop() + row * pitch(), width(), pitch());
}

int BarListChart::rowAt(int y) const
{
    if (y < rowsTop())
        return -1;
    // Integer division picks the band: with rows starting at 40 and a pitch of 22, y = 90 falls in
    // row 2. A height past the last row gives -1.
    const int row = (y - rowsTop()) / pitch();
    return row < rowCount() ? row : -1;
}

QSize BarListChart::sizeHint() const
{
    // 240 pixels are asked for the bars beside the full label column.
    return QSize(kMargin * 2 + m_labelWidth + kLabelGap + 240, minimumHeight());
}

QSize BarListChart::minimumSizeHint() const { return QSize(160, minimumHeight()); }

void BarListChart::paintEvent(QPaintEvent* e)
{
    // Only the exposed rectangle is filled and drawn, which keeps long lists cheap.
    const QRect area = e->rect();
    QPainter p(this);
    p.fillRect(area, kBackColor);

    // The title is drawn only when the exposed area reaches above the first row.
    if (area.top() < rowsTop() && !m_title.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(kTextColor);
        p.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, m_titleHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                   m_title);
        p.setFont(font());
    }

    const int top = rowsTop();
    const int bottom = top + pitch() * rowCount(); // the axis line
    const int left = plotLeft();
    const int right = plotRight();
    // grid lines, over the exposed part of the rows only
    const int steps = int(std::lround((m_high - m_low) / m_step));
    const int gridTop = std::max(top, area.top());
    const int gridBottom = std::min(bottom, area.bottom() + 1);
    // the rows in the exposed part
    const int first = std::max(0, (area.top() - top) / pitch());
    const int last = std::min(rowCount() - 1, (area.bottom() - top) / pitch());
    if (gridTop < gridBottom) {
        p.setPen(QPen(kGridColor, 1));
        for (int i = 0; i <= steps; ++i) {
            const int x = int(std::lround(xOf(m_low + i * m_step)));
            p.drawLine(x, gridTop, x, gridBottom);
        }
        // a line between each two rows
        for (int r = first; r <= last; ++r)
            p.drawLine(left, top + r * pitch(), right, top + r * pitch());
    }
    // The width the labels really get after plotLeft's cap; it is smaller than the widest label
    // only in a narrow widget.
    const int labelWidth = left - kLabelGap - kMargin;
    const QFontMetrics fm(font());
    const double zero = xOf(0);
    const double thickness = pitch() * kBarShare;
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int r = first; r <= last; ++r) {
        const int y = top + r * pitch();
        const double v = m_values[r];
        // A non-finite value is placed at zero, and a bar at zero has no length, so none is drawn.
        const double x = std::isfinite(v) ? xOf(v) : zero;
        if (x != zero) {
            const QRectF bar(std::min(x, zero), y + (pitch() - thickness) / 2, std::fabs(x - zero), thickness);
            p.fillRect(bar, kBarColor);
        }
        QString text = m_labels[r];
        // Labels are elided in the middle only when the column was cut; the full text stays
        // available in the tooltip.
        if (labelWidth < m_labelWidth && fm.horizontalAdvance(text) > labelWidth)
            text = fm.elidedText(text, Qt::ElideMiddle, labelWidth);
        p.setPen(kTextColor);
        p.drawText(QRect(kMargin, y, labelWidth, pitch()), Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // the zero line and the value axis
    p.setPen(QPen(kAxisColor, 1));
    if (gridTop < gridBottom) {
        const int x = int(std::lround(zero));
        p.drawLine(x, gridTop, x, gridBottom);
    }
    // The axis line and its numbers are drawn only when the exposed area reaches them.
    if (area.bottom() >= bottom) {
        p.drawLine(left, bottom, right, bottom);
        const QStringList texts = tickTexts();
        // every tick number, or every second one, third one ... when they would touch
        const double apart = steps > 0 ? double(right - left) / steps : right - left;
        // With 300 pixels for 4 steps (75 apart) and 40-pixel tick texts, 52 / 75 rounds up to 1
        // and every number shows. At 25 pixels apart, only every third number shows.
        const int every = std::max(1, int(std::ceil((m_tickWidth + 12) / std::max(apart, 1.0))));
        for (int i = 0; i <= steps; ++i) {
            const int x = int(std::lround(xOf(m_low + i * m_step)));
            p.setPen(QPen(kAxisColor, 1));
            // The tick mark is drawn at every step, even when its number is skipped.
            p.drawLine(x, bottom, x, bottom + kTickLength);
            if (i % every)
                continue;
            p.setPen(kTextColor);
            p.drawText(QRect(x - m_tickWidth, bottom + kTickLength + 2, 2 * m_tickWidth, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, texts.value(i));
        }
    }
}

void BarListChart::changeEvent(QEvent* e)
{
    // Font and style changes alter every measured size, so everything is measured again before the
    // base class handles the event.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        measure();
    QWidget::changeEvent(e);
}

bool BarListChart::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int row = rowAt(help->pos().y());
        if (row >= 0)
            QToolTip::showText(help->globalPos(), m_labels[row], this, rowRect(row));
        else
            QToolTip::hideText();
        // The event is always taken, so the base class never shows a tooltip of its own here.
        return true;
    }
    return QWidget::event(e);
}
