#include "widgets/sidelist.h"
#include "widgets/dataservices.h"
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

SideList::SideList(const QList<Type>& types, QWidget* parent) : QWidget(parent), m_types(types)
{
    setObjectName("pnlList");
    cbbListType = new QComboBox(this);
    cbbListType->setObjectName("cbbListType");
    for (const Type& t : types)
        cbbListType->addItem(t.caption);
    vleList = new QTableWidget(0, 2, this);
    vleList->setObjectName("vleList");
    vleList->verticalHeader()->hide();
    vleList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    vleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    vleList->setSelectionMode(QAbstractItemView::SingleSelection);
    vleList->setColumnWidth(0, 44);
    vleList->horizontalHeader()->setStretchLastSection(true);
    vleList->setAlternatingRowColors(true);
    bbRefList = new QPushButton(QStringLiteral("刷新列表"), this);
    bbRefList->setObjectName("bbRefList");
    bbRefList->setAutoDefault(false);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(3);
    lay->addWidget(cbbListType);
    lay->addWidget(vleList, 1);
    lay->addWidget(bbRefList);
    setMinimumWidth(170);
    setMaximumWidth(230);

    connect(cbbListType, &QComboBox::currentIndexChanged, this, &SideList::refill);
    connect(bbRefList, &QPushButton::clicked, this, &SideList::refill);
    connect(vleList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            emit selectionChanged();
    });
}

int SideList::typeIndex() const { return cbbListType->currentIndex(); }

void SideList::refill()
{
    const int type = qMax(0, typeIndex());
    {
        const QSignalBlocker block(vleList);
        vleList->setRowCount(0);
        vleList->setHorizontalHeaderLabels({QString(), m_types.value(type).caption});
        auto add = [this](int key, const QString& value) {
            const int row = vleList->rowCount();
            vleList->insertRow(row);
            auto* k = new QTableWidgetItem(QString::number(key));
            k->setTextAlignment(Qt::AlignCenter);
            vleList->setItem(row, 0, k);
            vleList->setItem(row, 1, new QTableWidgetItem(value));
        };
        add(0, QStringLiteral("全部"));
        QSqlQuery q;
        if (type < m_types.size() && Dm::OpenQuery(q, m_types[type].sql)) {
            int key = 0;
            while (q.next())
                add(++key, q.value(0).toString());
        }
        vleList->setCurrentCell(0, 1);
    }
    emit selectionChanged();
}

QString SideList::selectedValue() const
{
    const int row = vleList->currentRow();
    if (row <= 0 || !vleList->item(row, 1))
        return QString();
    const QString v = vleList->item(row, 1)->text();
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
    vleList->setCurrentCell(row, 1);
}
