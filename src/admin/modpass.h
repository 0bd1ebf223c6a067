#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "更改当前用户密码": the logged-in operator changes his own password.
class TfrmModPass : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModPass(QWidget* parent = nullptr);
    void confirm(); // "确定(&O)": checks, stores, and closes in every case

    QLabel* Label1;
    QLineEdit* edtOldPass;
    QLineEdit* edtNewPass;
    QLineEdit* edtAdjustPass;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
