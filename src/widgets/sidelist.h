#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;

// The side list of a list screen (pnlList): a type box, a two-column list whose first row
// "全部" (key 0) selects everything and whose further rows, keyed 1, 2, ..., hold the values
// of the chosen type, and, when asked for, the button "刷新列表". Changing the type or
// "刷新列表" refills it with "全部" selected; a click on a row (or the refill) reports
// selectionChanged.
class SideList : public QWidget {
    Q_OBJECT
public:
    struct Type {
        QString caption; // the type box entry, e.g. "餐    厅"
        std::function<SqlValue<QStringList>()> values; // the values in their order
        QString title;   // the value column's title; empty: the caption
    };
    SideList(const QList<Type>& types, bool refreshButton, QWidget* parent = nullptr);

    void refill();
    int typeIndex() const;
    // The value of the selected row; null for "全部" or no selection.
    QString selectedValue() const;
    bool allSelected() const { return selectedValue().isNull(); }
    QStringList values() const; // the rows after "全部"
    void selectRow(int row);

    QComboBox* cbbListType;
    QTableWidget* vleList;
    QPushButton* bbRefList = nullptr;

signals:
    void selectionChanged();

private:
    QList<Type> m_types;
};
