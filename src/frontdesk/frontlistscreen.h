#pragma once
#include "widgets/listscreen.h"
#include <QPair>

class DateCheckEdit;
class QPushButton;
class RadioGroup;

// What sets the reservation list and the order list apart.
struct FrontListSpec {
    QString objectName;
    QString caption;
    QString table;       // the live table listed
    QString dateField;   // the time the date boxes filter
    QString layoutName;  // stored grid layout
    QString reportName;  // report template of "打印" and "设置"
    QString exportSheet; // sheet name of "导出"
    QList<QPair<QString, QString>> searchTypes; // caption, field
    QList<QPair<QString, QString>> sideTypes;   // caption, field
    bool stateRadio = false;
    QList<GridColumn> columns;
};

// A list of live front-desk documents: a date filter on one time, a search type with its
// text, an optional state radio, a side list by hall (and other fields), a sortable grid with
// the stored layout. Subclasses open their editor, name what "删除" asks and delete through
// their service.
class FrontListScreen : public ListScreen {
    Q_OBJECT
public:
    FrontListScreen(const FrontListSpec& spec, QWidget* parent);

    const FrontListSpec& spec() const { return m_spec; }

    DateCheckEdit* dtpFrom;
    DateCheckEdit* dtpTo;
    QPushButton* bbQuery;
    RadioGroup* rgStatus = nullptr;

protected:
    // The question "删除" asks about the current row.
    virtual QString deleteQuestion() const = 0;
    // Deletes the document with that identity through its service.
    virtual SqlStatus removeRecord(int id) = 0;

    SqlStatus fillList(QSqlQueryModel* model) override;
    bool confirmDelete() override;
    bool deleteCurrent(int id) override;
    QMap<QString, QString> reportVariables() const override;
    void firstShown() override;

private:
    FrontListSpec m_spec;
};
