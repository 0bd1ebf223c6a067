#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "宾馆信息设置": the enterprise record, whose name is printed on reports.
class TFrmUserInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUserInfo(QWidget* parent = nullptr);

    void reload();     // BitBtn3 "修改"
    void clearFields(); // BitBtn1 "重填"
    void save();       // BitBtn2 "保存"
    void openHomePage();
    void openEmail();

    QTabWidget* PageControl1;
    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtManager;
    QLineEdit* edtPhone;
    QLineEdit* edtMovePhone;
    QLineEdit* edtHomepage;
    QLineEdit* edtEmail;
    QLineEdit* edtEnroler;
    QPlainTextEdit* Mem;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
