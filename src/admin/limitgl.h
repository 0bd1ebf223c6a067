#pragma once
#include "admin/services/operators.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TfrmOperGl;

// "操作员": one operator's name, password, description and permissions. Opened by the operator
// list for a new operator (id 0) or to edit one. The password fields start empty also when
// editing: a stored password is a hash and cannot be shown.
class TFrmLimitGl : public QDialog {
    Q_OBJECT
public:
    TFrmLimitGl(TfrmOperGl* list, int operatorId);

    bool isNew() const { return m_op.id == 0; }
    // The names of the ticked permissions, in list order.
    QStringList tickedPermissions() const;
    void tickAll(bool on);
    void save();

    QLineEdit* edtName;
    QLineEdit* edtPassWord;
    QLineEdit* edtRepPass;
    // Edit mode only: the stored password is never shown. Both fields left empty keep it;
    // cbEmptyPass sets the empty password on purpose.
    QLabel* lblPassHint;
    QCheckBox* cbEmptyPass;
    QPlainTextEdit* Mem1;
    QListWidget* clbOperLimt;
    QPushButton* Button1; // 全选
    QPushButton* Button2; // 清除
    QPushButton* BitBtn1; // 保存
    QPushButton* BitBtn2; // 关闭

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clearForNext();
    TfrmOperGl* m_list;
    Operator m_op; // the edited operator as loaded (carried values included)
};
