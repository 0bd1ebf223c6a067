#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The SQL console ("项目备注"): runs a typed statement and shows success or the database's error.
class TDlgZhiXingSQL : public QDialog {
    Q_OBJECT
public:
    explicit TDlgZhiXingSQL(QWidget* parent = nullptr);
    void execute(); // BitBtn2 "执行"

    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
};
