#pragma once
#include "members/services/memberrecord.h"
#include <QDialog>
#include <QImage>

class DateCheckEdit;
class NumberEdit;
class PhotoBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RadioGroup;
class RecordCursor;

// "会员档案": adds a member or changes the member the list stands on.
class TfrmHYcltEdit : public QDialog {
    Q_OBJECT
public:
    enum Mode { AddMode = 0, EditMode = 1 };
    // cursor: the list the navigator moves through and reads again after a save.
    TfrmHYcltEdit(RecordCursor* cursor, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    int memberId() const { return m_id; }
    // Loads the cursor's current member (edit mode and the navigator).
    void loadCurrentRow();
    void loadMember(const MemberRecord& member);
    // The form as a member record.
    MemberRecord record() const;
    // Saves; a second press while (or after) a save runs saves nothing more.
    bool save();
    void clearFields();
    void pickType();
    QString photoPath() const;
    const QImage& photo() const;

    QLabel* lblHeading;
    QLineEdit* edthycode;
    QLineEdit* edtname;
    RadioGroup* RadioGroup1;
    DateCheckEdit* dtpbirthday;
    QLineEdit* edtmovephone;
    QLineEdit* edthomephone;
    QLineEdit* edttype;
    QToolButton* btnType;
    QLineEdit* edtunit;
    QLineEdit* edtaddress;
    QLineEdit* edtpostcode;
    QComboBox* cbbminzu;
    QLineEdit* edtemail;
    QLineEdit* edtZJname;
    QLineEdit* edtZJcode;
    QComboBox* cbbjibie;
    NumberEdit* rceRate;
    QComboBox* cbbIFnew;
    DateCheckEdit* dtpfromDate;
    DateCheckEdit* dtptoDate;
    NumberEdit* cehyXF;
    NumberEdit* rceHyJF;
    NumberEdit* rceBeginJF;
    NumberEdit* ceBeginXF;
    NumberEdit* ceBeginJE;
    QPlainTextEdit* Memo1;
    QLineEdit* edtPSword1;
    QLineEdit* edtPSword2;
    QComboBox* cbbHYstatus;
    PhotoBox* photoBox;
    QLabel* Image1;
    QPushButton* btnLoadImage;
    QPushButton* btnClearImage;
    QCheckBox* CheckBox1;
    QToolButton* nbFirst;
    QToolButton* nbPrior;
    QToolButton* nbNext;
    QToolButton* nbLast;
    QPushButton* bbOk;
    QPushButton* bbCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void navigate(int step);
    void levelChanged();
    void startAdd();

    RecordCursor* m_cursor;
    Mode m_mode;
    int m_id = 0;
    bool m_busy = false;
    MemberRecord m_loaded; // what the form was loaded from (kept values the form does not show)
};
