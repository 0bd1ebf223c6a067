#pragma once
#include <QDialog>

class DataGrid;
class DateCheckEdit;
class QComboBox;
class QLabel;
class QSqlQueryModel;
class QTabWidget;
class QTimeEdit;
class QToolButton;

// "工作日志管理": the work log and the shift handover records, filtered, printed, exported; the
// work log can be cleared.
class TfrmRZlistGL : public QDialog {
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
    QString panelText(int panel) const;

    QToolButton* tbQuery;
    QToolButton* tbDel;
    QToolButton* tbFirst;
    QToolButton* tbPrior;
    QToolButton* tbNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* tbExpert;
    QToolButton* tbExit;
    QTabWidget* PageControl1;
    DateCheckEdit* dtpFromDate;
    QTimeEdit* dtpFromTime;
    DateCheckEdit* dtpToDate;
    QTimeEdit* dtpToTime;
    QComboBox* cbbEmpName;
    DataGrid* DBGridEh1;
    QComboBox* cbbBanCI;
    QComboBox* cbbJBemp;
    DateCheckEdit* dtpFromDate1;
    QTimeEdit* dtpFromTime1;
    DateCheckEdit* dtpToDate1;
    QTimeEdit* dtpToTime1;
    DataGrid* DBGridEh2;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void move(int step); // a RecordStep on the shown list
    void updateButtons();
    bool handleKey(QKeyEvent* e);

    QSqlQueryModel* m_log;
    QSqlQueryModel* m_shifts;
    QLabel* m_panels[4];
    bool m_logQueried = false;
    bool m_shiftsQueried = false;
};
