#pragma once
#include "widgets/listscreen.h"

class DateCheckEdit;
class QComboBox;
class QLabel;
class QSqlQueryModel;
class QTabWidget;
class QTimeEdit;
class QToolButton;

// "工作日志管理": the work log and the shift handover records, filtered, printed, exported; the
// work log can be cleared.
class TfrmRZlistGL : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmRZlistGL(QWidget* parent = nullptr);

    void query();        // tbQuery: the shown tab's list
    void clearLog();     // tbDel: the administrator's only (disabled for others)
    void printList();    // tbPrint: the shown tab's list
    void exportList();   // tbExpert: the shown tab's list
    void moveFirst();
    void movePrior();
    void moveNext();
    void moveLast();
    bool logTabShown() const;
    DataGrid* shownGrid() const;
    void deleteRecord() override { clearLog(); }

    QToolButton* tbQuery;
    QToolButton* tbExpert;
    QTabWidget* PageControl1;
    DateCheckEdit* dtpFromDate;
    QTimeEdit* dtpFromTime;
    DateCheckEdit* dtpToDate;
    QTimeEdit* dtpToTime;
    QComboBox* cbbEmpName;
    QComboBox* cbbBanCI;
    QComboBox* cbbJBemp;
    DateCheckEdit* dtpFromDate1;
    QTimeEdit* dtpFromTime1;
    DateCheckEdit* dtpToDate1;
    QTimeEdit* dtpToTime1;
    DataGrid* DBGridEh2;

protected:
    SqlStatus fillList(QSqlQueryModel* model) override; // the work log
    void firstShown() override {}                       // nothing is read before 查询
    ListKeyButtons listKeys() const override;

private:
    void move(int step); // a RecordStep on the shown list
    void updateButtons();

    QSqlQueryModel* m_shifts;
    bool m_logQueried = false;
    bool m_shiftsQueried = false;
};
