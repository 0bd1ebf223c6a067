#pragma once
#include <QDialog>

class DataGrid;
class NumberEdit;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;

// "会员级别设置": keeps the member levels (code, name, discount rate, points range).
class TfrmJiBieSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJiBieSet(QWidget* parent = nullptr);

    int currentId() const { return m_id; }
    void openList(int selectId = 0);

    DataGrid* DBGridEh1;
    QLineEdit* edtCode;
    QLineEdit* edtName;
    NumberEdit* rceRate;
    NumberEdit* ceBegin;
    NumberEdit* ceEnd;
    QPushButton* bbNew;
    QPushButton* bbSave;
    QPushButton* bbDelete;
    QPushButton* bbClose;

public slots:
    void newLevel();
    bool saveLevel();
    void deleteLevel();

private:
    void loadRow(int row);

    QSqlQueryModel* m_model;
    int m_id = 0; // the level in the fields; 0 for a new one
};

// Opens the level editor modally (main window command).
void OpenJiBieSet(QWidget* parent);
