/*
 * Builds a list screen's side panel and keeps its rows in step with the chosen type. The
 * constructor wires the type box and the optional refresh button to refill. refill rebuilds the
 * rows with signals blocked, then reports one selectionChanged, and row moves by the user report
 * selectionChanged too. selectedValue, values and selectRow read or move the selection by row,
 * where row 0 is always "全部".
 */
#include "widgets/sidelist.h"
#include "widgets/dataservices.h"
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

SideList::SideList(const QList<Type>& types, bool refreshButton, QWidget* parent) : QWidget(parent), m_types(types)
{
    setObjectName("pnlList");
    cbbListType = new QComboBox(this);
    cbbListType->setObjectName("cbbListType");
    for (const Type& t : types)
        cbbListType->addItem(t.caption);
    vleList = new QTableWidget(0, 2, this);
    vleList->setObjectName("vleList");
    vleList->verticalHeader()->hide();
    // Rows are the font's line height plus 6 pixels.
    vleList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    vleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Column 0 holds the numeric keys, and the value column takes the remaining width.
    vleList->setColumnWidth(0, 44);
    vleList->horizontalHeader()->setStretchLastSection(true);
    vleList->setAlternatingRowColors(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(3);
    lay->addWidget(cbbListType);
    lay->addWidget(vleList, 1);
    if (refreshButton) {
        bbRefList = new QPushButton(QStringLiteral("刷新列表"), this);
        bbRefList->setObjectName("bbRefList");
        bbRefList->setAutoDefault(false);
        lay->addWidget(bbRefList);
        connect(bbRefList, &QPushButton::clicked, this, &SideList::refill);
    }
    setMinimumWidth(170);
    setMaximumWidth(230);

    connect(cbbListType, &QComboBox::currentIndexChanged, this, &SideList::refill);
    connect(vleList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // A move within the same row (only the column changed) reports nothing.
        if (row != previous)
            emit selectionChanged();
    });
}

int SideList::typeIndex() const { return cbbListType->currentIndex(); }

void SideList::refill()
{
    // An empty type box gives -1, which is treated as the first type; m_types.value yields an
    // empty Type when there is none.
    const int type = qMax(0, typeIndex());
    {
        // Blocked so that clearing and inserting rows emits no selectionChanged per change; the
        // single emit after the block reports the refilled list.
        const QSignalBlocker block(vleList);
        vleList->setRowCount(0);
        const Type t = m_types.value(type);
        vleList->setHorizontalHeaderLabels({QString(), t.title.isEmpty() ? t.caption : t.title});
        auto add = [this](int key, const QString& value) {
            const int row = vleList->rowCount();
            vleList->insertRow(row);
            auto* k = new QTableWidgetItem(QString::number(key));
            k->setTextAlignment(Qt::AlignCenter);
            vleList->setItem(row, 0, k);
            vleList->setItem(row, 1, new QTableWidgetItem(value));
        };
        add(0, QStringLiteral("全部"));
        if (t.values) {
            int key = 0;
            // Keys count up from 1 in the order the values come.
            for (const QString& value : DmShow::ValueOr(t.values(), QStringList(), DmShow::kOpenFailed))
                add(++key, value);
        }
        vleList->setCurrentCell(0, 1);
    }
    emit selectionChanged();
}

QString SideList::selectedValue() const
{
    const int row = vleList->currentRow();
    // Row 0 ("全部") and no current row (-1) both give a null string.
    if (row <= 0 || !vleList->item(row, 1))
        return QString();
    const QString v = vleList->item(row, 1)->text();
    // A value row with null text returns an empty, non-null string, so allSelected stays false for
    // it.
    return v.isNull() ? QStringLiteral("") : v;
}

QStringList SideList::values() const
{
    QStringList out;
    for (int r = 1; r < vleList->rowCount(); ++r)
        out << vleList->item(r, 1)->text();
    return out;
}

void SideList::selectRow(int row)
{
    // Column 1 makes the value cell current, and a change of row emits selectionChanged through
    // the constructor's connection.
    vleList->setCurrentCell(row, 1);
}
