#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

// The side list of a list screen: a type box, a two-column list whose first row "全部"
// (key 0) selects everything and whose further rows, keyed 1, 2, ..., hold the distinct values
// of the chosen type, and the button "刷新列表". Changing the type or "刷新列表" refills it
// with "全部" selected; a click on a row (or the refill) reports selectionChanged.
class SideList : public QWidget {
    Q_OBJECT
public:
    struct Type {
        QString caption; // the type box entry and the value column's title, e.g. "餐    厅"
        QString sql;     // one text column of values, read in query order
    };
    SideList(const QList<Type>& types, QWidget* parent = nullptr);

    void refill();
    int typeIndex() const;
    // The value of the selected row; empty for "全部" or no selection.
    QString selectedValue() const;
    bool allSelected() const { return selectedValue().isNull(); }
    QStringList values() const; // the rows after "全部"
    void selectRow(int row);

    QComboBox* cbbListType;
    QTableWidget* vleList;
    QPushButton* bbRefList;

signals:
    void selectionChanged();

private:
    QList<Type> m_types;
};
