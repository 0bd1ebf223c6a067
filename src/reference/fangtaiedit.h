#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TfrmFangTaiSet;

// Hall editor: adds a hall or edits the set-up screen's current hall.
class TfrmFangTaiEdit : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddMode = 1, EditMode = 2 };
    TfrmFangTaiEdit(TfrmFangTaiSet* owner, int mode);

    QLineEdit* edtName;
    QSpinBox* rceNum; // seats, kept by the system
    QPlainTextEdit* Mem;
    QPushButton* bbOK;
    QPushButton* bbCancel;
    int mode() const { return m_mode; }

public slots:
    void save();

private:
    TfrmFangTaiSet* m_owner;
    int m_mode;
};
