#pragma once
#include <QDialog>

class ButtonEdit;
class FrontListScreen;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// What the reservation and opening editors share: Enter moving on as Tab does (except in
// the memo and the code boxes that look their code up), Ctrl+S and Esc, the member box rule,
// the member look-up, the hall list filled on entry, the navigator over the list, and the
// guard that lets one save run at a time.
class FrontDocEditor : public QDialog {
    Q_OBJECT
public:
    int mode() const { return m_mode; }
    bool isSaving() const { return m_saving; }
    // "确定": one save at a time; a second press while a save runs does nothing.
    bool save();

    QCheckBox* cbIFhuiY;
    ButtonEdit* cbeHYcode;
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
    FrontDocEditor(FrontListScreen* list, int mode, QWidget* parent);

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
    virtual void loadCurrentRow() = 0;
    // The save itself; true when stored.
    virtual bool doSave() = 0;
    // Clears the fields for the next document of "连续新增" and draws its code.
    virtual void startNext() = 0;
    // The F_ID the save writes to: the list's current row in mode 1, else 0.
    int editedId() const;
    // The checks every save makes first; false after showing the first failing one.
    bool checkBeforeSave(const QString& code, QComboBox* hall, const SaveTexts& texts);
    // After a stored save: the list reopened at the new or edited row, the log entry.
    void logSaved(int id, const SaveTexts& texts);
    // Closes with OK, or with "连续新增" ticked goes on with the next document.
    void closeOrContinue();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    FrontListScreen* m_list;
    int m_mode;
    int m_id = 0; // the row loaded last in mode 1

private:
    QAbstractButton* m_ok = nullptr;
    QAbstractButton* m_cancel = nullptr;
    bool m_saving = false;
};
