#pragma once
#include "frontdesk/services/pickerlists.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include <QDialog>
#include <QVariantList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class RadioGroup;

// The values of the row a picker's user chose, for the screen that opened the picker.
struct CanZhuoPick {
    QString czCode;   // F_CZcode
    QString ctName;   // F_CTname
    QString ydCode;   // reservation picker: F_YDcode
    QString kdCode;   // order picker: F_KDcode
    QString khName;   // reservation and order pickers: guest name
    QString khPhone;  // reservation and order pickers: guest telephone
    double minPrice = 0; // reservation picker: the table's minimum consumption (0 when no such table)
};

// What sets the members of the picker family apart.
struct CanZhuoPickerSpec {
    enum SecondFilter { StateRadio, PrefixEdit, PrefixCombo };

    QString objectName;
    QString caption;
    QString layoutName;
    PickerLists::Kind list = PickerLists::Tables; // the rows listed and the fields filtered
    QString hallName = "cbbCTname";                 // objectName of the first filter's box
    QString hallLabel = QStringLiteral("按餐厅过滤："); // its caption
    Halls::Order hallOrder = Halls::ByCreation;     // the order of the hall box's list
    SecondFilter second = StateRadio;
    QString secondName;  // objectName of the second filter's control
    QString secondLabel; // PrefixCombo lists the employees still working here
    QString searchLabel;
    bool queryAtOpen = true;
    bool sortable = false; // titles sort in memory, except fields whose name contains "mem"
    bool addButtonVisible = false;
    QList<GridColumn> columns;
};

// A modal picker over one live table: filter panel, read-only list, "确定" and "关闭".
class CanZhuoPicker : public QDialog {
    Q_OBJECT
public:
    CanZhuoPicker(const CanZhuoPickerSpec& spec, QWidget* parent);

    QComboBox* cbbCTname;
    QLineEdit* edtQryCode;
    RadioGroup* rgStatus = nullptr; // StateRadio
    QLineEdit* edtYDcode = nullptr; // PrefixEdit
    QComboBox* cbbFWemp = nullptr;  // PrefixCombo
    QPushButton* bbQuery;
    QPushButton* bbAddCZ;
    QPushButton* bbOK;
    QPushButton* bbClose;
    DataGrid* DBGridEh1;
    QSqlQueryModel* qryList;

    const CanZhuoPickerSpec& spec() const { return m_spec; }
    // The statement and values of the last query run.
    QString lastSql() const { return m_lastSql; }
    QVariantList lastParams() const { return m_lastParams; }

    // Runs the list's query with the current filters.
    void runQuery();
    // True when the dialog closed with OK on a non-empty list; fills out from the current row.
    bool chosen(CanZhuoPick* out) const;

protected:
    // The mode's filters (table states, an order left out); the boxes add the rest.
    PickerLists::Filters& modeFilters() { return m_modeFilters; }
    // Called by each member once its mode is set: runs the query when the member lists at open.
    void openList();
    // Extra values a member takes from the chosen row.
    virtual void fillPick(CanZhuoPick*) const {}

private:

    CanZhuoPickerSpec m_spec;
    PickerLists::Filters m_modeFilters;
    QString m_lastSql;
    QVariantList m_lastParams;
};
