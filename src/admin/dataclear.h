#pragma once
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTimeEdit;

// "数据清理": empties the chosen groups of business data in one transaction.
class TFrmDataClear : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDataClear(QWidget* parent = nullptr);

    void tickAll(bool on);
    void clearData(); // Button1 "确定"

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;
    QCheckBox* CheckBox9;
    QCheckBox* CheckBox10;
    QCheckBox* cbLSclear;
    QDateEdit* dtpToDate;
    QTimeEdit* dtpToTime;
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 关闭
    QPushButton* Button3; // 全选
    QPushButton* Button4; // 不选

private:
    QList<QCheckBox*> boxes() const; // in the order of the groups
};
