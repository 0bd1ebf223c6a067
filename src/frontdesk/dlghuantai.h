#pragma once
#include <QDialog>

class ButtonEdit;
class QLineEdit;
class QPushButton;

// "餐桌换台": the party of the board's occupied table moves to a free table, chosen in the
// table picker (free tables only) or typed. The move itself is TableMoves::changeTable.
class TDlgHuanTai : public QDialog {
    Q_OBJECT
public:
    explicit TDlgHuanTai(QWidget* parent = nullptr);

    // Shows the dialog for the board's table (sCurCZcode and its latest order); true when the
    // party moved, with the new table's code in *target.
    static bool run(QWidget* parent, QString* target = nullptr);

    void pick();
    // "确定": moves the party; true when it moved (the dialog then closes).
    bool save();

    QLineEdit* edtCZcode;  // "原餐桌："
    QLineEdit* edtCTname;  // "餐    厅："
    QLineEdit* edtKDcode;  // "开单单号："
    QLineEdit* edtKHname;  // "宾客姓名："
    ButtonEdit* cbeCZcode1; // "新餐桌："
    QLineEdit* edtCTname1; // "新 餐 厅："
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QString m_moved; // the table the party moved to
};
