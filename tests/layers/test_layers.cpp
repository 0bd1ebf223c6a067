#include "testenv.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

// The layers of the sources and the directions in which they may include each other:
//
//   app                      everything below
//   <subsystem>              its services, the screens and services of the subsystems it may
//                            use, output, widgets, data
//   <subsystem>/services     data and the services of the subsystems it may use; no QtWidgets
//   output                   widgets, data
//   widgets                  data
//   data                     nothing else; no QtWidgets
//   tools                    data
//
// reference is the lowest subsystem; members may use reference; frontdesk, reports and admin
// may use members and reference; nothing but app uses frontdesk; reports and admin do not use
// each other.
namespace {

const QMap<QString, QStringList>& subsystemUses()
{
    static const QMap<QString, QStringList> uses = {
        {"reference", {}},
        {"members", {"reference"}},
        {"frontdesk", {"members", "reference"}},
        {"reports", {"members", "reference"}},
        {"admin", {"members", "reference"}},
    };
    return uses;
}

// The layer of a file given by its path under the source root ("src/reference/services/x.h",
// "tools/x.cpp") or by an include path ("reference/services/x.h"); empty when it is in none.
QString layerOf(QString path)
{
    if (path.startsWith("src/"))
        path = path.mid(4);
    const QStringList parts = path.split('/');
    if (parts.size() < 2)
        return {};
    const QString top = parts[0];
    if (top == "data" || top == "widgets" || top == "output" || top == "app" || top == "tools")
        return top;
    if (subsystemUses().contains(top))
        return parts.size() > 2 && parts[1] == "services" ? top + "/services" : top;
    return {};
}

QStringList allowedFrom(const QString& layer)
{
    if (layer == "data")
        return {"data"};
    if (layer == "widgets")
        return {"widgets", "data"};
    if (layer == "output")
        return {"output", "widgets", "data"};
    if (layer == "tools")
        return {"tools", "data"};
    if (layer == "app") {
        QStringList all = {"app", "output", "widgets", "data"};
        for (const QString& s : subsystemUses().keys())
            all << s << s + "/services";
        return all;
    }
    const bool services = layer.endsWith("/services");
    const QString subsystem = services ? layer.section('/', 0, 0) : layer;
    QStringList allowed = {subsystem + "/services", "data"};
    for (const QString& used : subsystemUses().value(subsystem))
        allowed << used + "/services";
    if (!services) {
        allowed << subsystem << "output" << "widgets";
        for (const QString& used : subsystemUses().value(subsystem))
            allowed << used;
    }
    return allowed;
}

bool mayUseWidgets(const QString& layer) { return layer != "data" && !layer.endsWith("/services"); }

// The Qt modules whose headers need a widget toolkit.
const QStringList kWidgetModules = {"QtWidgets", "QtPrintSupport", "QtCharts"};

// The widget module a system include belongs to ("<QDialog>", "<QtWidgets/QDialog>"), or "".
QString widgetModuleOf(const QString& header)
{
    static const QString qtHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QString first = header.section('/', 0, 0);
    if (header.contains('/'))
        return kWidgetModules.contains(first) ? first : QString();
    for (const QString& module : kWidgetModules)
        if (QFileInfo::exists(qtHeaders + "/" + module + "/" + header))
            return module;
    return {};
}

// What is wrong with file including header ("x/y.h" for quotes, "<X>" for angle brackets), or
// "" when the include goes the allowed way.
QString checkInclude(const QString& file, const QString& header)
{
    const QString from = layerOf(file);
    if (from.isEmpty())
        return {};
    if (header.startsWith('<')) {
        const QString module = widgetModuleOf(header.mid(1, header.size() - 2));
        if (!module.isEmpty() && !mayUseWidgets(from))
            return QString("%1 belongs to %2, which %3 may not use").arg(header, module, from);
        return {};
    }
    const QString to = layerOf(header);
    if (to.isEmpty() || allowedFrom(from).contains(to))
        return {};
    return QString("\"%1\" is in %2, which %3 may not include (allowed: %4)")
        .arg(header, to, from, allowedFrom(from).join(", "));
}

QString sourceRoot() { return QDir::cleanPath(QStringLiteral(HEWU_SOURCE_DIR)) + "/"; }

// A file of the sources that may hold SQL statements: statements live in the services and in
// data; a screen, a shared widget or the application asks a named service function instead.
bool mayHoldStatements(const QString& path)
{
    const QString layer = layerOf(path);
    return layer.isEmpty() || layer == "data" || layer == "tools" || layer.endsWith("/services");
}

// The string literals of C++ source text with the line each starts on; literals that only
// whitespace or comments separate are joined, as the compiler joins them. Comments, character
// literals and raw strings are understood.
QList<QPair<int, QString>> stringLiterals(const QString& text)
{
    QList<QPair<int, QString>> out;
    QString current;
    int currentLine = 0;
    bool open = false;
    int line = 1;
    const qsizetype n = text.size();
    auto close = [&] {
        if (open)
            out.append({currentLine, current});
        open = false;
        current.clear();
    };
    auto append = [&](const QString& piece) {
        if (!open) {
            open = true;
            currentLine = line;
        }
        current += piece;
    };
    static const QRegularExpression rawStart(QStringLiteral("\\G(?:u8|u|U|L)?R\"([^(\\s]{0,16})\\("));
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (text.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = text.indexOf('\n', i);
            i = end < 0 ? n : end;
            continue;
        }
        if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            line += text.mid(i, stop - i).count('\n');
            i = stop;
            continue;
        }
        const bool wordBefore = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == '_');
        if (!wordBefore) {
            const QRegularExpressionMatch raw = rawStart.match(text, i);
            if (raw.hasMatch()) {
                const QString end = ")" + raw.captured(1) + "\"";
                const qsizetype from = raw.capturedEnd();
                qsizetype stop = text.indexOf(end, from);
                if (stop < 0)
                    stop = n;
                append(text.mid(from, stop - from));
                line += text.mid(i, stop - i).count('\n');
                i = stop + end.size();
                continue;
            }
        }
        if (c == '"' || (c == '\'' && !wordBefore)) {
            QString piece;
            qsizetype j = i + 1;
            while (j < n && text[j] != c && text[j] != '\n') {
                if (text[j] == '\\' && j + 1 < n)
                    piece += text[j++];
                piece += text[j++];
            }
            i = j + 1;
            if (c == '"')
                append(piece);
            continue;
        }
        close();
        ++i;
    }
    close();
    return out;
}

// A literal that is (the start of) an SQL statement.
bool isStatement(const QString& literal)
{
    static const QRegularExpression statement(
        QStringLiteral("^\\s*\\(?\\s*(select\\s+(\\*|distinct\\b|[\\s\\S]*\\bfrom\\b)|select(?=\\s*$)|insert\\s+into|update\\s+\\w+\\s+set|delete\\s+from|"
                       "create\\s+(table|unique|index|view|trigger|temp)|drop\\s+(table|index|view|trigger)|"
                       "alter\\s+table|pragma|vacuum|with\\s+\\w+\\s+as)(?!\\w)"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.match(literal).hasMatch();
}

// The statement literals of a source text as "line: text".
QStringList statementsIn(const QString& text)
{
    QStringList found;
    for (const auto& [line, literal] : stringLiterals(text))
        if (isStatement(literal))
            found << QString("%1: %2").arg(line).arg(literal.simplified().left(80));
    return found;
}
}

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    // The checker itself: a few includes each way.
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("data uses data") << "src/data/sql.cpp" << "data/database.h" << true;
        QTest::newRow("data uses widgets") << "src/data/sql.cpp" << "widgets/prompts.h" << false;
        QTest::newRow("data uses a dialog") << "src/data/sql.cpp" << "<QDialog>" << false;
        QTest::newRow("data uses Qt SQL") << "src/data/sql.cpp" << "<QSqlQuery>" << true;
        QTest::newRow("widgets use output") << "src/widgets/datagrid.cpp" << "output/gridexport.h" << false;
        QTest::newRow("output uses widgets") << "src/output/gridexport.cpp" << "widgets/datagrid.h" << true;
        QTest::newRow("reference uses frontdesk") << "src/reference/fangtaiset.cpp" << "frontdesk/x.h" << false;
        QTest::newRow("reference uses app") << "src/reference/x.cpp" << "app/mainwindow.h" << false;
        QTest::newRow("frontdesk uses reference") << "src/frontdesk/x.cpp" << "reference/fangtaiset.h" << true;
        QTest::newRow("frontdesk uses members") << "src/frontdesk/x.cpp" << "members/services/x.h" << true;
        QTest::newRow("members use frontdesk") << "src/members/x.cpp" << "frontdesk/x.h" << false;
        QTest::newRow("reports use admin") << "src/reports/x.cpp" << "admin/x.h" << false;
        QTest::newRow("admin uses reports") << "src/admin/x.cpp" << "reports/services/x.h" << false;
        QTest::newRow("admin uses app") << "src/admin/aboutinfo.cpp" << "app/mainwindow.h" << false;
        QTest::newRow("services use screens") << "src/frontdesk/services/x.cpp" << "reference/x.h" << false;
        QTest::newRow("services use services") << "src/frontdesk/services/x.cpp" << "reference/services/x.h" << true;
        QTest::newRow("services use widgets") << "src/frontdesk/services/x.cpp" << "widgets/datagrid.h" << false;
        QTest::newRow("services use QtWidgets") << "src/reference/services/x.cpp" << "<QtWidgets/QWidget>" << false;
        QTest::newRow("services use a print dialog") << "src/admin/services/x.cpp" << "<QPrinter>" << false;
        QTest::newRow("screens use QtWidgets") << "src/reference/x.cpp" << "<QWidget>" << true;
        QTest::newRow("app uses frontdesk") << "src/app/commands.cpp" << "frontdesk/canzhuostatus.h" << true;
        QTest::newRow("tools use widgets") << "tools/demodata.cpp" << "widgets/prompts.h" << false;
    }
    void rules()
    {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(bool, allowed);
        QVERIFY(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets/QDialog"));
        const QString problem = checkInclude(file, header);
        QVERIFY2(problem.isEmpty() == allowed, qPrintable(problem.isEmpty() ? "no problem found" : problem));
    }

    // Every include of the sources goes the allowed way.
    void includesFollowTheLayers()
    {
        const QString root = sourceRoot();
        QVERIFY2(QFileInfo(root + "src/data").isDir(), qPrintable("no sources at " + root));
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
        QStringList problems;
        int files = 0;
        for (const QString& top : {QStringLiteral("src"), QStringLiteral("tools")}) {
            QDirIterator it(root + top, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString rel = path.mid(root.size());
                QFile f(path);
                QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
                ++files;
                QTextStream in(&f);
                int line = 0;
                while (!in.atEnd()) {
                    const QString text = in.readLine();
                    ++line;
                    const QRegularExpressionMatch m = include.match(text);
                    if (!m.hasMatch())
                        continue;
                    const QString header = m.captured(1) == "<" ? "<" + m.captured(2) + ">" : m.captured(2);
                    const QString problem = checkInclude(rel, header);
                    if (!problem.isEmpty())
                        problems << QString("%1:%2: %3").arg(rel).arg(line).arg(problem);
                }
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
    }

    // The statement finder itself: what counts as a statement literal and what does not.
    void statementFinder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("select") << "f(\"select F_name from t_code\");" << QStringList{"1: select F_name from t_code"};
        QTest::newRow("joined pieces") << "q(\"Update t_x \"\n  /* c */ \"set a = ?\", {1});"
                                       << QStringList{"1: Update t_x set a = ?"};
        QTest::newRow("insert, delete, pragma")
            << "a(\"insert into t(a) values(?)\"); b(\" delete from t\"); c(\"PRAGMA foreign_keys\");"
            << QStringList{"1: insert into t(a) values(?)", "1: delete from t", "1: PRAGMA foreign_keys"};
        QTest::newRow("raw string") << "x = R\"(\nselect 1 from t)\"; y = \"a\";" << QStringList{"1: select 1 from t"};
        QTest::newRow("head of a built statement") << "q = \"select \" + f + \" from \" + t;" << QStringList{"1: select"};
        QTest::newRow("every column") << "q(\"SELECT *\" + tail);" << QStringList{"1: SELECT *"};
        QTest::newRow("line of a later literal") << "a();\n\nb(\"drop table t\");" << QStringList{"3: drop table t"};
        QTest::newRow("comments") << "// select * from t\n/* delete from t */ f();" << QStringList{};
        QTest::newRow("messages and captions")
            << "ShowMess(\"请选择用户！\"); t(\"Select a file\"); u(\"update\"); v(\"and F_name like ?\");"
            << QStringList{};
        QTest::newRow("quotes inside") << "a(\"say \\\"select 1\\\"\"); b('\"'); c(\"select * from u\");"
                                       << QStringList{"1: select * from u"};
    }
    void statementFinder()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, found);
        QCOMPARE(statementsIn(source), found);
    }

    // No screen, shared widget or application file holds an SQL statement: they call services.
    void statementsOnlyInServicesAndData()
    {
        const QString root = sourceRoot();
        QStringList problems;
        QDirIterator it(root + "src", {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(root.size());
            if (mayHoldStatements(rel))
                continue;
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
            for (const QString& statement : statementsIn(QString::fromUtf8(f.readAll())))
                problems << rel + ":" + statement;
        }
        QVERIFY2(problems.isEmpty(), qPrintable("\nSQL statements outside services/ and data/:\n" + problems.join('\n')));
    }
};

HEWU_TEST(TestLayers)
#include "test_layers.moc"
