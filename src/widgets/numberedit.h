#pragma once
#include <QLineEdit>

class QKeyEvent;

// The limit of a number the user types: none, a quantity (Money::kMaxQuantity, 99,999) or an
// amount of money (Money::kMaxAmount, 99,999,999.99).
enum class NumberLimit { None, Quantity, Amount };
namespace TypedNumber {
double maximum(NumberLimit limit);
// The message for a value over the limit.
QString overLimitText(NumberLimit limit);
// True when the key, pressed in the edit, would type a minus sign where no negative is
// allowed, a letter or another sign that is no digit or point, or a value over the limit: the
// user is told why (kind 0) and the key must be dropped. Keys that type nothing (moves,
// deletions, shortcuts) pass.
bool refuses(const QLineEdit* edit, const QKeyEvent* key, NumberLimit limit, bool allowNegative);
// Makes a plain line edit (a grid's cell editor) refuse such keys too; no negatives.
void guard(QLineEdit* edit, NumberLimit limit);
}

// A number field (currency or calculator edit): while it is being typed in it holds the plain
// number and accepts only digits, one point and, where allowed, a leading minus; otherwise it
// shows the value in its display format, e.g. "￥,0.00##;-￥,0.00##". Typing ends when the
// focus of its window moves elsewhere (also in a window the desktop has not activated, which
// sends no focus events) and when the program sets the value while the focus is elsewhere.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& pattern);
    // Digits typed after the point (0 = whole numbers only).
    void setDecimals(int decimals);
    void setAllowNegative(bool on);
    // Refuses, with a message, a typed value over the limit, and also minus signs (unless
    // negatives are allowed) and letters; without a limit such keys are dropped silently.
    void setLimit(NumberLimit limit) { m_limit = limit; }
    NumberLimit limit() const { return m_limit; }

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void beginEditing();
    void endEditing();
    void updateValidator();
    void showValue();
    void takeTyped(const QString& text);

    double m_value = 0;
    QString m_format = QStringLiteral("0.##");
    int m_decimals = 4;
    bool m_negative = false;
    NumberLimit m_limit = NumberLimit::None;
    bool m_editing = false;
    QMetaObject::Connection m_focusWatch;
};
