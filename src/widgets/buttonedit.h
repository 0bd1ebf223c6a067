#pragma once
#include <QLineEdit>

class QAction;

// A code box with a button at its right end (a drop-down with button): the code is typed in
// the box, the button opens a picker. Enter is reported by QLineEdit::returnPressed.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    QAction* buttonAction() const { return m_button; }
    // As a click on the button; nothing while the box is locked.
    void clickButton();
    // Locked: read-only in aqua, skipped by Tab, the button does nothing.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

signals:
    void buttonClicked();

private:
    QAction* m_button;
    bool m_locked = false;
};

// Locks or unlocks an input box the way the editors show a value they fill themselves: aqua,
// read-only (drop-downs: disabled) and skipped by Tab. Unlocked, the box takes its normal
// colour and the tab order again.
void SetFieldLocked(QWidget* field, bool locked);

// A box that only shows a value: read-only, skipped by Tab, on the window's background so
// that it does not look like a field to type in.
void SetDisplayOnly(QLineEdit* box);
