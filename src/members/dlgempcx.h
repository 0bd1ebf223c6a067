/*
 * Declares the member search dialog. Its widgets are public fields, each named like its object
 * name. criteria() packs their current values; bbQuery accepts the dialog and bbClose rejects it.
 */
#pragma once
#include "members/services/memberquery.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "会员查询对话框": the criteria of the member list's advanced search.
class TDlgEmpCX : public QDialog {
    Q_OBJECT
public:
    explicit TDlgEmpCX(QWidget* parent = nullptr);

    MemberQuery::MemberCriteria criteria() const;

    QLineEdit* edtName;
    QComboBox* cbbSex;
    QLineEdit* edtMovePhone;
    QLineEdit* edtType;
    QToolButton* btnType;
    QComboBox* cbbMinzu;
    QLineEdit* edtUnit;
    QLineEdit* edtPostcode;
    QLineEdit* edtAddress;
    QLineEdit* edtHomePhone;
    QLineEdit* edtEmail;
    QLineEdit* edtHYcode;
    QComboBox* cbbJibie;
    QComboBox* cbbIFnew;
    QCheckBox* cbFromDate;
    QDateEdit* dtpFromDate1;
    QDateEdit* dtpFromDate2;
    QCheckBox* cbToDate;
    QDateEdit* dtpToDate1;
    QDateEdit* dtpToDate2;
    QCheckBox* cbBirthday;
    QDateEdit* dtpBirthday1;
    QDateEdit* dtpBirthday2;
    QPushButton* bbQuery;
    QPushButton* bbClose;

public slots:
    // Connected to btnType; it fills edtType from the tree code picker.
    void pickType();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
