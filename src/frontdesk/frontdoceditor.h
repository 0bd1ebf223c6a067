#pragma once
#include <QDialog>

class ButtonEdit;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class RecordCursor;

// What the reservation and opening editors share: the fields both documents have and their
// mapping to and from the record, Enter moving on as Tab does (except in the memo and the
// code boxes that look their code up), Ctrl+S and Esc, the member box rule, the member
// look-up, the hall list filled on entry, the navigator over the list, and the guard that
// lets one save run at a time.
class FrontDocEditor : public QDialog {
    Q_OBJECT
public:
    int mode() const { return m_mode; }
    bool isSaving() const { return m_saving; }
    // "确定": one save at a time; a second press while a save runs does nothing.
    bool save();

    // The fields both documents have; each editor makes the ones after cbeHYcode in its own
    // layout and tab order.
    QCheckBox* cbIFhuiY;
    ButtonEdit* cbeHYcode;
    ButtonEdit* cbeCZcode = nullptr;
    QComboBox* cbbCTname = nullptr;
    QLineEdit* edtKHname = nullptr;
    QLineEdit* edtKHphone = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* edtOperEmp = nullptr;
    QWidget* DBNavigator1;
    QToolButton* nbFirst;
    QToolButton* nbPrior;
    QToolButton* nbNext;
    QToolButton* nbLast;
    QCheckBox* CheckBox1; // "连续新增", shown only for a new document from the list

protected:
    // The texts of one editor's checks and log entries.
    struct SaveTexts {
        QString emptyCode;  // the code is empty
        QString notDigits;  // automatic numbering and the code does not end in three digits
        QString emptyHall;  // the hall is empty
        QString addLog;     // work-log entry of a new document
        QString editLog;    // work-log entry of an edit
    };
    // cursor: the list the navigator moves through; null for an editor opened elsewhere.
    FrontDocEditor(RecordCursor* cursor, int mode, QWidget* parent);

    // Call once the controls are built: keys and the Enter handling.
    void finishSetup(QAbstractButton* ok, QAbstractButton* cancel, const QList<QWidget*>& ownEnter);
    // Member box: editable only while "是否会员" is ticked; otherwise empty, aqua, read-only
    // and skipped by Tab.
    void applyMemberRule();
    // Enter in the member box: an empty box opens the picker first; then the usable member
    // with that card fills guest name and telephone and the focus moves to next; otherwise
    // "会员编号 "<code>"不可用，请检查输入？" and the focus stays.
    void memberEnter(QLineEdit* name, QLineEdit* phone, QWidget* next, int pickerMode);
    // The member picker in its mode; a choice fills guest name, telephone and card number.
    void pickMember(QLineEdit* name, QLineEdit* phone, int pickerMode);
    // Keeps the typed text while the list of halls is filled again on entry.
    void fillHallsOnFocus(QComboBox* hall);
    // Moves the list's current row (-2 first, -1 prior, 1 next, 2 last) and reloads.
    void navigate(int step);
    // Fills the form from the cursor's current record (edit mode and the navigator).
    void loadCurrentRow();
    // Fills the form from the stored document with that identity.
    virtual void loadRecord(int id) = 0;
    // The shared fields to and from a document record (Order, Reservation).
    template <class Doc>
    void commonFromRecord(const Doc& doc);
    template <class Doc>
    void commonToRecord(Doc& doc) const;
    // The save itself; true when stored.
    virtual bool doSave() = 0;
    // Clears the fields for the next document of "连续新增" and draws its code.
    virtual void startNext() = 0;
    // The F_ID the save writes to: the list's current row in mode 1, else 0.
    int editedId() const;
    // The checks every save makes first; false after showing the first failing one.
    bool checkBeforeSave(const QString& code, QComboBox* hall, const SaveTexts& texts);
    // After a stored save of the document with that identity: the list reopened at its row,
    // the log entry.
    void logSaved(int id, const SaveTexts& texts);
    // Closes with OK, or with "连续新增" ticked goes on with the next document.
    void closeOrContinue();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    RecordCursor* m_cursor;
    int m_mode;
    int m_id = 0; // the row loaded last in mode 1

private:
    QAbstractButton* m_ok = nullptr;
    QAbstractButton* m_cancel = nullptr;
    bool m_saving = false;
};
