#pragma once
#include <QList>
#include <QStringList>
#include <QWidget>

// A horizontal bar chart with one labelled row per item, drawn by itself so that it stays quick
// with thousands of rows: a bold title at the top, then for every row its label right-aligned in
// a column as wide as the widest label and a bar as long as its value (negative values to the
// left of the zero line), and a value axis with grid lines at the bottom. The first row is at the
// top; the widget is as tall as its rows (put it in a scroll area) and paints only the rows in
// the exposed part, so a long list costs no more to show than a short one.
class BarListChart : public QWidget {
    Q_OBJECT
public:
    explicit BarListChart(QWidget* parent = nullptr);
    ~BarListChart() override;

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The rows, first at the top; values beyond the labels (or labels beyond the values) are
    // dropped.
    void setRows(const QStringList& labels, const QList<double>& values);
    void clear() { setRows({}, {}); }

    int rowCount() const { return int(m_labels.size()); }
    QString label(int row) const { return m_labels.value(row); }
    double value(int row) const { return m_values.value(row); }

    // Where row's band lies in the widget, and which row a height falls in (-1 for none).
    QRect rowRect(int row) const;
    int rowAt(int y) const;
    // The value axis: its ends and tick numbers.
    double axisLow() const { return m_low; }
    double axisHigh() const { return m_high; }
    QStringList tickTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void measure();
    void placeAxis();
    int rowsTop() const;
    int pitch() const { return m_pitch; }
    int plotLeft() const;
    int plotRight() const;
    double xOf(double value) const;
    QFont titleFont() const;

    QString m_title;
    QStringList m_labels;
    QList<double> m_values;
    int m_labelWidth = 0;   // the widest label
    int m_pitch = 22;       // the height of one row
    int m_titleHeight = 0;
    int m_axisHeight = 0;
    double m_low = 0;       // the axis' ends, on nice numbers
    double m_high = 1;
    double m_step = 0.25;
    int m_decimals = 2;
    int m_tickWidth = 0;    // the widest tick number
};
