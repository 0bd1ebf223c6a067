/*
 * Supplies one shared table of hostile texts to data-driven tests, and the helpers that enter a
 * text into a widget and judge what came back. A test's data function adds rows with addRows. The
 * test function types the row's text into a box through enter, then compares what the database or
 * a grid holds with storedForm or storedAsTyped. It uses likeCanFind to decide whether a LIKE
 * search should return the row. Whether TestEnv runs on the server changes how a NUL is expected
 * back.
 */
#include "hostiletexts.h"
#include "testenv.h"
#include "widgets/datagrid.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace HostileText {

QString storedForm(const QString& typed)
{
    QString stored = typed;
    if (TestEnv::onServer())
        stored.replace(QChar(0), QChar(0xFFFD));
    return stored;
}

bool storedAsTyped(const QString& stored, const QString& typed)
{
    const QString expected = storedForm(typed);
    // Both forms pass, so one check serves boxes that trim and boxes that don't. For "  中 间  ",
    // either the whole text or "中 间" is accepted.
    return stored == expected || stored == expected.trimmed();
}

bool likeCanFind(const QString& typed) { return TestEnv::onServer() || !typed.contains(QChar(0)); }

const QList<Entry>& all()
{
    static const QList<Entry> texts = [] {
        QString longText;
        longText.reserve(10000);
        const QString pattern = QStringLiteral("长'%_\\x");
        // The 6-character pattern overshoots to 10002 characters (1667 repeats), so the text is
        // cut back to exactly 10000. The quote, both LIKE wildcards and the backslash recur
        // through the whole length.
        while (longText.size() < 10000)
            longText += pattern;
        longText.truncate(10000);
        return QList<Entry>{
            {"single quote", QStringLiteral("O'Brien"), true},
            {"lone quote", QStringLiteral("'"), true},
            {"double quote", QStringLiteral("say \"hi\""), true},
            {"percent", QStringLiteral("%"), true},
            {"percent inside", QStringLiteral("50%off"), true},
            {"underscore", QStringLiteral("_"), true},
            {"underscore inside", QStringLiteral("a_b"), true},
            {"backslash", QStringLiteral("\\"), true},
            {"escaped percent", QStringLiteral("\\%"), true},
            {"comment", QStringLiteral("x -- y"), true},
            {"semicolon", QStringLiteral("a; drop table t_member;"), true},
            {"or 1=1", QStringLiteral("' or 1=1 --"), true},
            {"quoted or", QStringLiteral("\" or \"\"=\""), true},
            {"glob and brackets", QStringLiteral("*[a-z]?"), true},
            {"chinese", QStringLiteral("宫保鸡丁"), true},
            {"emoji", QStringLiteral("好吃😀🍜"), true},
            {"right to left", QStringLiteral("مطعم שלום"), true},
            {"bidi override", QStringLiteral("a\u202Eb\u202Cc"), true},
            {"blanks around", QStringLiteral("  中 间  "), true},
            {"10000 characters", longText, true},
            {"nul inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        };
    }();
    return texts;
}

void addRows(bool typeableOnly)
{
    QTest::addColumn<QString>("typed");
    for (const Entry& e : all())
        if (e.typeable || !typeableOnly)
            QTest::newRow(e.tag) << e.text;
}

QString enter(QWidget* box, const QString& typed)
{
    // An editable drop-down takes keys through its line edit, so the text is sent to it and read
    // back from it. A combo without one keeps the combo itself and reaches the warning below.
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        box = combo->lineEdit();
    // The 10000-character entry goes through the clipboard and Ctrl+V, which replaces whatever the
    // clipboard held.
    if (typed.size() <= 100) {
        typeText(box, typed);
    } else {
        QApplication::clipboard()->setText(typed);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    QString held;
    // Without a line edit, left(limit) keeps the whole text. A QLineEdit with maxLength 50 expects
    // only the first 50 typed characters.
    int limit = int(typed.size());
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        held = line->text();
        limit = line->maxLength();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        held = plain->toPlainText();
    } else {
        qWarning("no text box: %s", box->metaObject()->className());
    }
    const QString expected = typed.left(limit);
    if (held != expected)
        QTest::qFail(qPrintable(QStringLiteral("box %1 holds %2 characters, not the %3 typed")
                                    .arg(box->objectName())
                                    .arg(held.size())
                                    .arg(expected.size())),
                     __FILE__, __LINE__);
    return held;
}

void checkStored(TestEnv& env, const QString& table, const QStringList& columns, const QString& typed)
{
    for (const QString& c : columns) {
        // Each column is read by its own query. Only the first 40 characters of a wrong value go
        // into the message, so the long text does not flood the log.
        const QString stored = env.value("select " + c + " from " + table + " order by F_ID desc limit 1").toString();
        if (!storedAsTyped(stored, typed))
            QTest::qFail(qPrintable(table + "." + c + " holds " + stored.left(40)), __FILE__, __LINE__);
    }
}

QStringList gridColumn(DataGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

QString plain() { return QStringLiteral("平常"); }
}
