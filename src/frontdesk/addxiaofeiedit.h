#pragma once
#include "frontdesk/services/orders.h"
#include <QDialog>

class ReceiptWidthBox;

class RecordListModel;
class ConsumptionLinesModel;
class DataGrid;
class LineDelegate;
class NumberEdit;
class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "客房增加消费": the consumption of the latest order of the table selected on the board. The
// catalogue on the left, the order's lines on the right; additions, deletions, gifts, notes
// and edits wait for "保存", a move to another open order is written at once.
class TfrmAddXiaoFeiEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddXiaoFeiEdit(QWidget* parent = nullptr);

    // Shows the screen modally (placement 1); true when it wrote anything: closed by "保存",
    // or a line was moved to another order (written at once) however the screen closed.
    static bool run(QWidget* parent);
    // True once a line was moved to another order (committed at once).
    bool committed() const { return m_committed; }
    // The refusal of a save on an order that is no longer open.
    static QString orderGoneText(const QString& kdCode);

    const Order& order() const { return m_order; }
    RecordListModel* catalogue() const { return m_catalogue; }
    ConsumptionLinesModel* lines() const { return m_lines; }
    // The row of the current catalogue item / line in its model, -1 when none.
    int currentCatalogueRow() const;
    int currentLineRow() const;

    void refreshCatalogue(); // "刷新项目"
    void addLine();          // "增加消费"
    void deleteLine();       // "删除项目"
    void giveAway();         // "项目赠送"
    void moveLine();         // "项目转桌"
    void annotate();         // "项目备注"
    bool save();             // "保存"

    QLineEdit* edtCZcode;
    QLineEdit* edtKDcode;
    QLineEdit* edtKHname;
    QLineEdit* edtKHphone;
    QPlainTextEdit* Memo1;
    QLineEdit* edtXMmem;
    NumberEdit* rceAmount;
    QPushButton* bbRef;
    QPushButton* bbAdd;
    QToolButton* sbDel;
    QToolButton* sbZS;
    QToolButton* sbZT;
    QToolButton* sbMem;
    QAction* Action1;
    QAction* Action2;
    QAction* Action3;
    QAction* Action4;
    DataGrid* DBGridEh1; // catalogue
    DataGrid* DBGridEh2; // lines
    QCheckBox* CheckBox1;
    ReceiptWidthBox* cbbReceiptWidth; // roll width of the consumption ticket
    QPushButton* bbPrint;
    QPushButton* bbSet;
    QPushButton* bbSave;
    QPushButton* bbCancel;

    // "取消", Esc or closing the window: with lines added, deleted, given away, annotated or
    // edited and not saved, asks first whether to drop them.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QMap<QString, QString> reportVariables() const;
    bool doSave();

    Order m_order;
    RecordListModel* m_catalogue;
    ConsumptionLinesModel* m_lines;
    LineDelegate* m_delegate;
    bool m_shown = false;
    bool m_busy = false;
    bool m_committed = false;
};
