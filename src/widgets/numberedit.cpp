/*
 * Keeps a number field in two modes: while being edited it shows the plain number under a
 * regular-expression validator, otherwise the value formatted by FormatFloat with m_format.
 * beginEditing and endEditing flip m_editing and redraw through showValue. Focus-in, key presses
 * and setValue call them, and a watch on the window's focusObjectChanged ends editing when the
 * focus moves elsewhere. Typed text reaches m_value through takeTyped, which emits valueChanged.
 * The TypedNumber helpers judge each key against a NumberLimit and tell the user why a key is
 * dropped, both here and, through an event filter, in plain line edits.
 */
#include "widgets/numberedit.h"
#include "data/money.h"
#include "data/numberformat.h"
#include "widgets/prompts.h"
#include <QKeyEvent>
#include <cmath>
#include <limits>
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
    // The old value is compared before storing, so valueChanged fires only on a real change, while
    // the text is refreshed either way.
    const bool changed = value != m_value;
    m_value = value;
    // When the field is still in editing mode but no longer has the focus, setting the value ends
    // editing, so the value appears formatted rather than as a plain number.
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
    // For example, with negatives allowed and 2 decimals the pattern is
    // -?[0-9]{0,12}(\.[0-9]{0,2})?, which accepts "-123.45" and "12." but not "1.234".
    QString re = m_negative ? QStringLiteral("-?") : QString();
    re += QStringLiteral("[0-9]{0,12}");
    if (m_decimals > 0)
        re += QStringLiteral("(\\.[0-9]{0,%1})?").arg(m_decimals);
    setValidator(new QRegularExpressionValidator(QRegularExpression(re), this));
}

void NumberEdit::showValue()
{
    // Signals are blocked so that rewriting the text for display does not reach listeners of
    // textChanged; the previous blocking state is restored afterwards.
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
    // The value follows each keystroke, not only a finished entry.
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
    // The watch is disconnected before the early return, so a leftover connection is dropped even
    // when editing has already ended.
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
        // Selecting is deferred to the event loop so the whole number ends up selected after the
        // line edit's own focus handling has run; the hasFocus check skips it if the focus left
        // meanwhile.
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
    // Without a limit no message is shown; the validator alone drops unfit keys.
    if (m_limit != NumberLimit::None && !isReadOnly() && TypedNumber::refuses(this, e, m_limit, m_negative))
        return;
    QLineEdit::keyPressEvent(e);
}

namespace TypedNumber {

namespace {
class Guard : public QObject {
public:
    // The filter is parented to the edit, so it is deleted together with it.
    Guard(QLineEdit* edit, NumberLimit limit) : QObject(edit), m_edit(edit), m_limit(limit) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Returning true swallows the key press before the edit sees it.
        return watched == m_edit && e->type() == QEvent::KeyPress
            && refuses(m_edit, static_cast<QKeyEvent*>(e), m_limit, false);
    }

private:
    QLineEdit* m_edit;
    NumberLimit m_limit;
};
}

void guard(QLineEdit* edit, NumberLimit limit) { edit->installEventFilter(new Guard(edit, limit)); }

double maximum(NumberLimit limit)
{
    switch (limit) {
    case NumberLimit::Quantity:
        return Money::kMaxQuantity;
    case NumberLimit::Amount:
        return Money::kMaxAmount;
    case NumberLimit::None:
        break;
    }
    // None has no maximum: infinity lets every value pass the limit check.
    return std::numeric_limits<double>::infinity();
}

QString overLimitText(NumberLimit limit)
{
    return limit == NumberLimit::Quantity ? QStringLiteral("数量不能大于 99,999！")
                                          : QStringLiteral("金额不能大于 99,999,999.99！");
}

bool refuses(const QLineEdit* edit, const QKeyEvent* key, NumberLimit limit, bool allowNegative)
{
    const QString typed = key->text();
    // Keys that type nothing printable, and Ctrl or Alt shortcuts, pass to the edit without being
    // judged.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    for (const QChar c : typed) {
        if (c == '-' && !allowNegative) {
            ShowMess(QStringLiteral("不能输入负数！"), MessageKind::Information);
            return true;
        }
        if (c != '-' && c != '.' && !c.isDigit()) {
            ShowMess(QStringLiteral("只能输入数字！"), MessageKind::Information);
            return true;
        }
    }
    // The text as the key would leave it: the selection replaced, or the key inserted.
    QString after = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        after.remove(at, edit->selectedText().size());
    }
    after.insert(at, typed);
    bool ok = false;
    const double value = after.toDouble(&ok);
    // Text that does not parse yet, such as "-" or "", is never refused here.
    if (ok && std::abs(value) > maximum(limit)) {
        ShowMess(overLimitText(limit), MessageKind::Information);
        return true;
    }
    return false;
}
}

void NumberEdit::focusOutEvent(QFocusEvent* e)
{
    // The base handler runs first; then editing ends and the formatted value is shown.
    QLineEdit::focusOutEvent(e);
    endEditing();
}
