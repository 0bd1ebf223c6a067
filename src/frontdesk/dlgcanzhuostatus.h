#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "重置房间状态": frees the selected table (archiving its reservations when it was reserved)
// or takes it out of service. Works on the current-table context CurTable().
class TDlgCanZhuoStatus : public QDialog {
    Q_OBJECT
public:
    explicit TDlgCanZhuoStatus(QWidget* parent = nullptr);

    // The state the table now has: 0 after "置空", 3 after "停用", -1 when nothing changed.
    int resultCode() const { return m_code; }
    // Creates the dialog, places it, runs it modally and frees it; returns resultCode().
    static int run(QWidget* parent);

    QLineEdit* edtCZcode;
    QLineEdit* edtCZstatus;
    QPushButton* bbZhiKong;  // "置空"
    QPushButton* bbTingYong; // "停用"

private:
    void makeFree();
    void takeOutOfService();

    int m_code = -1;
};
