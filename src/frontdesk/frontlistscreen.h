#pragma once
#include "widgets/datagrid.h"
#include "widgets/listkeys.h"
#include <QDialog>
#include <QPair>
#include <QVariantList>

class DateCheckEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QToolButton;
class RadioGroup;
class SideList;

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
// the stored layout, navigation, print, report design and export. Subclasses open their
// editor and name what "删除" asks.
class FrontListScreen : public QDialog {
    Q_OBJECT
public:
    FrontListScreen(const FrontListSpec& spec, QWidget* parent);

    // Runs the list's statement with the current filters.
    bool openList();
    // Reopens the list and moves to its last row / to the row with that F_ID.
    void reopenAtLast();
    void reopenAt(int id);
    int currentId() const;
    QString panelText(int panel) const;
    QSqlQueryModel* model() const { return m_model; }
    const FrontListSpec& spec() const { return m_spec; }
    QString lastSql() const { return m_lastSql; }
    QVariantList lastParams() const { return m_lastParams; }

    void newRecord();    // "新增"
    void editRecord();   // "修改"
    void deleteRecord(); // "删除"
    // The enabled flags of the navigation buttons after the list's rows changed.
    void updateNavigation();

    QToolButton* tbNew;
    QToolButton* tbEdit;
    QToolButton* tbDel;
    QToolButton* tbFirst;
    QToolButton* tbPrior;
    QToolButton* tbNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* tbset;
    QToolButton* tbexport;
    QToolButton* tbExit;
    DateCheckEdit* dtpFrom;
    DateCheckEdit* dtpTo;
    QToolButton* sbList;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QPushButton* bbQuery;
    RadioGroup* rgStatus = nullptr;
    SideList* sideList;
    DataGrid* DBGridEh1;

protected:
    // Opens the editor in a mode (0 new, 1 edit the current row).
    virtual void runEditor(int mode) = 0;
    // The question "删除" asks about the current row.
    virtual QString deleteQuestion() const = 0;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    ListKeyButtons listKeys() const;
    bool handleKey(QKeyEvent* e);
    void nextColumn();

    FrontListSpec m_spec;
    QSqlQueryModel* m_model;
    QLabel* m_panels[4];
    QString m_lastSql;
    QVariantList m_lastParams;
    bool m_opened = false;
};
