#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "批量修改当前列": asks for the value written into the chosen column of every selected row.
class TDLGeditCurList : public QDialog {
    Q_OBJECT
public:
    explicit TDLGeditCurList(QWidget* parent = nullptr);
    QString value() const;

    QLineEdit* edtCurValue;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
