#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class RadioGroup;
class TfrmFangTaiSet;

// Table editor: adds tables (to the current hall by default), or edits the set-up screen's
// current table and moves through the table list with the navigator.
class TfrmFangTaiEdit1 : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddMode = 1, EditMode = 2 };
    TfrmFangTaiEdit1(TfrmFangTaiSet* owner, int mode);

    QLineEdit* edtCZcode;
    QComboBox* cbbCTname;
    QSpinBox* rceNum;
    QDoubleSpinBox* cePrice;
    QPlainTextEdit* Mem;
    RadioGroup* rgStatus;
    QCheckBox* CheckBox1; // "连续新增"
    QWidget* DBNavigator1;
    QToolButton* nbFirst;
    QToolButton* nbPrior;
    QToolButton* nbNext;
    QToolButton* nbLast;
    QPushButton* bbOK;
    QPushButton* bbCancel;
    int mode() const { return m_mode; }

public slots:
    void save();

private:
    void clearForAdding();
    void loadCurrentTable();
    void moveTo(int row);

    TfrmFangTaiSet* m_owner;
    int m_mode;
    int m_loadedStatus = 0;
};
