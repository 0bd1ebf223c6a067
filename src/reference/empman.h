#pragma once
#include "widgets/listscreen.h"

class QCheckBox;
class QPushButton;

// "员工信息档案管理": the staff register.
class TfrmEmpMan : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmEmpMan(QWidget* parent = nullptr);

    QComboBox* ComboBox2;
    QCheckBox* CheckBox2;
    QPushButton* bbQuery;

protected:
    SqlStatus fillList(QSqlQueryModel* model) override;
    void runEditor(int mode) override;
    bool confirmDelete() override;
    bool deleteCurrent(int id) override;

private:
    void queryTypeChanged();
};

// Opens the staff register modally (main window command).
void OpenEmpMan(QWidget* parent);
