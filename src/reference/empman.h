#pragma once
#include "widgets/listkeys.h"
#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QToolButton;

// "员工信息档案管理": the staff register.
class TfrmEmpMan : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmpMan(QWidget* parent = nullptr);

    // Runs the list statement with the current query settings.
    bool openList();
    // Reopens the list and moves to the row with that identity / that number.
    void reopenAt(int id);
    void reopenAtCode(const QString& code);
    int currentId() const;
    QString panelText(int panel) const;
    QSqlQueryModel* model() const { return m_model; }

    void newEmployee();
    void editEmployee();
    void deleteEmployee();
    // The enabled flags of the navigation buttons after the list's rows changed.
    void updateNavigation();

    QToolButton* tbNew;
    QToolButton* tbEdit;
    QToolButton* tbDel;
    QToolButton* tbFirst;
    QToolButton* tbPrior;
    QToolButton* tbNext;
    QToolButton* tbLast;
    QToolButton* tbPrint;
    QToolButton* tbset;
    QToolButton* tbexport;
    QToolButton* tbExit;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox2;
    QPushButton* bbQuery;
    DataGrid* DBGridEh1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void queryTypeChanged();
    ListKeyButtons listKeys() const;
    bool handleKey(QKeyEvent* e);
    void runEditor(int mode);

    QSqlQueryModel* m_model;
    QLabel* m_panels[4];
    bool m_opened = false;
};

// Opens the staff register modally (main window command).
void OpenEmpMan(QWidget* parent);
