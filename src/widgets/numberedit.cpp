#include "widgets/numberedit.h"
#include "data/numberformat.h"
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QWindow>

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::takeTyped);
    showValue();
}

void NumberEdit::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    if (m_editing && window()->focusWidget() != this)
        endEditing(); // shows the value
    else
        showValue();
    if (changed)
        emit valueChanged(m_value);
}

void NumberEdit::setDisplayFormat(const QString& pattern)
{
    m_format = pattern;
    showValue();
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    updateValidator();
}

void NumberEdit::setAllowNegative(bool on)
{
    m_negative = on;
    updateValidator();
}

void NumberEdit::updateValidator()
{
    QString re = m_negative ? QStringLiteral("-?") : QString();
    re += QStringLiteral("[0-9]{0,12}");
    if (m_decimals > 0)
        re += QStringLiteral("(\\.[0-9]{0,%1})?").arg(m_decimals);
    setValidator(new QRegularExpressionValidator(QRegularExpression(re), this));
}

void NumberEdit::showValue()
{
    const bool wasBlocked = blockSignals(true);
    if (m_editing)
        setText(m_value == 0 ? QString() : PlainNumber(m_value));
    else
        setText(FormatFloat(m_format, m_value));
    blockSignals(wasBlocked);
}

void NumberEdit::takeTyped(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    const double nv = ok ? v : 0.0; // "", "-", "." count as 0
    if (nv != m_value) {
        m_value = nv;
        emit valueChanged(m_value);
    }
}

void NumberEdit::beginEditing()
{
    if (m_editing || isReadOnly())
        return;
    m_editing = true;
    showValue();
    // The window tells where its focus goes even when it is not the active window.
    if (QWindow* win = window()->windowHandle())
        m_focusWatch = connect(win, &QWindow::focusObjectChanged, this, [this](QObject* focus) {
            if (focus != this)
                endEditing();
        });
}

void NumberEdit::endEditing()
{
    disconnect(m_focusWatch);
    if (!m_editing)
        return;
    m_editing = false;
    showValue();
}

void NumberEdit::focusInEvent(QFocusEvent* e)
{
    if (!isReadOnly()) {
        beginEditing();
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
    }
    QLineEdit::focusInEvent(e);
}

void NumberEdit::keyPressEvent(QKeyEvent* e)
{
    // Typing always works on the plain number, even before the field had the focus.
    beginEditing();
    QLineEdit::keyPressEvent(e);
}

void NumberEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    endEditing();
}
