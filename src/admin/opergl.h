#pragma once
#include <QDialog>

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;

// "操作员权限管理": the operators with their descriptions; new, edit and delete.
class TfrmOperGl : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOperGl(QWidget* parent = nullptr);

    // Loads the list again and selects the operator of that name (the first row when none).
    void reload(const QString& selectName = {});
    void addOperator();
    void editOperator();
    void deleteOperator();

    DataGrid* DBGridEh1;
    QPlainTextEdit* DBMemo1;
    QPushButton* Button1; // 新增
    QPushButton* Button2; // 修改
    QPushButton* Button3; // 删除
    QPushButton* Button4; // 关闭

private:
    void showDescription();
    QSqlQueryModel* m_model;
};
