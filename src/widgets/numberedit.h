#pragma once
#include <QLineEdit>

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
    bool m_editing = false;
    QMetaObject::Connection m_focusWatch;
};
