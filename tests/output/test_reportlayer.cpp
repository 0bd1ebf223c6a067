/*
 * Tests the report layer: rendering templates into HTML from variables, fields, aggregates and
 * bands, checking the shipped templates, preview and direct printing to PDF, laying long reports
 * out in parts, sizing receipts for the chosen roll, and the template designer window. Each test
 * builds a fresh TestEnv and, where it needs rows, fills t_kaiDanDetail with addLines and reads
 * the table back through a model from lines(). Printing results are seen through env.prompts,
 * through the PDF files written and through the HTML passed to the direct print observer. Tests
 * that install a printer lookup or a print observer clear it again before their first assertion
 * that follows the print.
 */
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/database.h"
#include "output/reportdesigner.h"
#include "output/receiptwidth.h"
#include "output/reportlayer.h"
#include "testenv.h"
#include "progresswatch.h"
#include "data/workprogress.h"
#include "widgets/longwork.h"
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>
#include <memory>

namespace {

// Two consumption lines of order KD001 at table A01.
void addLines(TestEnv& env)
{
    // First row: price 1234.5 times amount 2 gives the stored total 2469, and the memo holds angle
    // brackets so escaping can be checked.
    env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_unit,F_price,F_amount,F_rate,"
             "F_totalprice,F_memo1,F_date) values('KD001','A01','001','清蒸鲈鱼','条',1234.5,2,1,2469,'<少辣>',"
             "'2024-05-06 18:30:00')");
    // The second row's dish name looks like a variable token, to prove field values are never
    // substituted; 8 times 1.5 gives 12, so the two rows total 2481 and their amounts 3.5.
    env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_unit,F_price,F_amount,F_rate,"
             "F_totalprice,F_memo1,F_date) values('KD001','A01','002','[sCurKHname]','瓶',8,1.5,1,12,'',"
             "'2024-05-06 18:31:00')");
}

// Ordered by F_ID so the rows come back in insert order; the query runs when the model is made, so
// rows inserted later need a new model, and the caller owns the result.
std::unique_ptr<QSqlQueryModel> lines()
{
    auto model = std::make_unique<QSqlQueryModel>();
    model->setQuery("select * from t_kaiDanDetail order by F_ID", Db::connection());
    return model;
}

// Lays the HTML out the way the report code does and returns its text, so checks see what is
// printed rather than markup, and entities such as &#91; read as a plain bracket.
QString plainText(const QString& html)
{
    QTextDocument doc;
    SetupReportDocument(&doc, html);
    return doc.toPlainText();
}

// The text of each printed page: the blocks whose top lies on it, in document order. A table's
// header row is left out: where a page repeats it, it is painted again, not laid out again.
QList<QStringList> printedPages(const ReportPages& pages, double height, const QStringList& header)
{
    // Each document in pages is a separately laid out part, and printed gives how many pages it
    // contributes; every part extends out by that many pages and puts each block on page top /
    // height, so with height 700 a block whose top is at 1450 lands on page 2 of its part, and
    // blocks at or past the printed count are dropped.
    QList<QStringList> out;
    for (size_t d = 0; d < pages.documents.size(); ++d) {
        QTextDocument* doc = pages.documents.at(d).get();
        const int printed = pages.printed.at(qsizetype(d));
        const qsizetype first = out.size();
        out.resize(first + printed);
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const int page = int(doc->documentLayout()->blockBoundingRect(b).top() / height);
            if (page < printed && !b.text().isEmpty() && !header.contains(b.text()))
                out[first + page] << b.text();
        }
    }
    return out;
}

// Returns the first n bytes, or an empty array when the file cannot be opened, so a missing PDF
// fails the magic-number comparisons.
QByteArray fileStart(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestReportLayer : public QObject {
    Q_OBJECT
private slots:
    void render_data();
    void render();
    void renderRepeatsRowsInOrder();
    void shippedTemplatesUseTheirQueriesFields_data();
    void shippedTemplatesUseTheirQueriesFields();
    void printReportPreviewsOnlyWithRows();
    void printReportWithoutTemplateListsAllColumns();
    void printReportShowsProgressAndStops();
    void directPrintWithoutPrinterWritesPdf();
    void longBandIsLaidOutInPartsAsInOneDocument();
    void receiptsOnTheChosenRoll_data();
    void receiptsOnTheChosenRoll();
    void designerEditsPreviewsAndSaves();
    void designerAsksBeforeDroppingEdits();
};

// Each row pairs a template fragment with the exact HTML RenderReportHtml must return against the
// two rows from addLines and the variables set in render().
void TestReportLayer::render_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variable") << "<p>[sCurKHname]</p>" << "<p>禾梧酒家</p>";
    QTest::newRow("variable names ignore case") << "[SCURKHNAME]" << "禾梧酒家";
    // memoCaption is set to an empty string in render(), so the text after the bar is used;
    // memoDate has a value, so that value is printed and its fallback ignored.
    QTest::newRow("empty variable falls back") << "[memoCaption|消费明细]" << "消费明细";
    QTest::newRow("filled variable wins over fallback") << "[memoDate|无]" << "统计日期：自 启用系统 至 记帐最后一天";
    QTest::newRow("unknown variable is empty") << "a[sNothing]b" << "ab";
    QTest::newRow("variable is escaped") << "[sTag]" << "&lt;b&gt;&amp;";
    // sMoney is the string 1234.5; the ",0.00" format adds the thousands separator and two
    // decimals, giving 1,234.50.
    QTest::newRow("formatted variable") << "[sMoney \",0.00\"]" << "1,234.50";
    QTest::newRow("field outside a band takes the first row") << "[frxDM.\"F_goodName\"]" << "清蒸鲈鱼";
    QTest::newRow("field names ignore case") << "[frxdm.\"f_GOODNAME\"]" << "清蒸鲈鱼";
    QTest::newRow("field with format") << "[frxDM.\"F_price\" \",0.00##\"]" << "1,234.50";
    QTest::newRow("date field with format") << "[frxDM.\"F_date\" \"mm月dd日 hh:nn\"]" << "05月06日 18:30";
    QTest::newRow("field value is escaped") << "[frxDM.\"F_memo1\"]" << "&lt;少辣&gt;";
    QTest::newRow("unknown field is empty") << "x[frxDM.\"F_none\"]y" << "xy";
    // 2469 + 12 = 2481, printed as 2,481.00; without a format the amount sum 2 + 1.5 prints as
    // 3.5.
    QTest::newRow("sum") << "[SUM(frxDM.\"F_totalprice\") \",0.00\"]" << "2,481.00";
    QTest::newRow("sum without format") << "[SUM(frxDM.\"F_amount\")]" << "3.5";
    // MAX picks 1234.5 over 8, and COUNT of the dataset counts its two rows.
    QTest::newRow("max and count") << "[MAX(frxDM.\"F_price\")]/[COUNT(frxDM)]" << "1234.5/2";
    // The "=code:word" format maps F_rate 1 to its word; the first row's F_amount is 2, which the
    // map lacks, so nothing is printed.
    QTest::newRow("code mapped to a word") << "[frxDM.\"F_rate\" \"=0:否;1:是\"]" << "是";
    QTest::newRow("unmapped code shows nothing") << "<i>[frxDM.\"F_amount\" \"=0:否;1:是\"]</i>" << "<i></i>";
    // The date comes from the clock fixed in render(), so the row stays stable.
    QTest::newRow("date") << "[Date \"yyyy年mm月dd日\"]" << "2024年05月07日";
    QTest::newRow("line number outside a band is empty") << "<i>[Line#]</i>" << "<i></i>";
    QTest::newRow("data-if keeps filled") << "<p data-if=\"sCurKHname\">有</p>" << "<p>有</p>";
    // An empty variable removes the whole element, including the paragraph nested inside it, while
    // the text around it stays.
    QTest::newRow("data-if drops empty") << "<div>a<p data-if=\"memoCaption\">x<p>y</p></p>b</div>" << "<div>ab</div>";
    QTest::newRow("data-ifnot") << "<b data-ifnot=\"memoCaption\">无标题</b>" << "<b>无标题</b>";
    QTest::newRow("comments are dropped") << "<!-- [sCurKHname] -->z" << "z";
    QTest::newRow("non-token brackets stay") << "[注] [a b] [" << "[注] [a b] [";
    // A band over a dataset other than the model's frxDM drops its row entirely.
    QTest::newRow("band over an unknown dataset repeats nothing") << "<tr data-band=\"frxDD\"><td>1</td></tr>|" << "|";
}

void TestReportLayer::render()
{
    QFETCH(QString, templ);
    QFETCH(QString, expected);
    TestEnv env;
    addLines(env);
    // Fixing the clock makes the [Date] row deterministic.
    Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(9, 15)));
    auto model = lines();
    const ReportVariables vars{{"sCurKHname", "禾梧酒家"},
                               {"memoDate", "统计日期：自 启用系统 至 记帐最后一天"},
                               {"memoCaption", ""},
                               {"sTag", "<b>&"},
                               {"sMoney", "1234.5"}};
    QCOMPARE(RenderReportHtml(templ, model.get(), vars), expected);
}

void TestReportLayer::renderRepeatsRowsInOrder()
{
    TestEnv env;
    addLines(env);
    auto model = lines();
    // The band row is repeated once per model row, in model order, with its data-band attribute
    // removed and its other attributes kept; [Line#] counts from 1, and the header row outside the
    // band is left alone.
    const QString html = RenderReportHtml(
        "<table><tr><th>名称</th></tr>"
        "<tr data-band=\"frxDM\" bgcolor=\"#fff\"><td>[Line#]</td><td>[frxDM.\"F_goodName\"]</td>"
        "<td>[frxDM.\"F_amount\" \"0.00\"]</td><td>[sCurKHname]</td></tr></table>",
        model.get(), {{"sCurKHname", "店"}});
    QCOMPARE(html, QString("<table><tr><th>名称</th></tr>"
                           "<tr bgcolor=\"#fff\"><td>1</td><td>清蒸鲈鱼</td><td>2.00</td><td>店</td></tr>"
                           // a value that looks like a token is printed as it is, never substituted
                           "<tr bgcolor=\"#fff\"><td>2</td><td>&#91;sCurKHname&#93;</td><td>1.50</td><td>店</td></tr>"
                           "</table>"));
    // In the HTML the brackets of the field value are written as &#91; and &#93; so they cannot be
    // read as a token, yet the laid out text shows them literally.
    QVERIFY(plainText(html).contains("[sCurKHname]"));
}

// Each row tag names a shipped template, and its data is the query that template's screen runs.
void TestReportLayer::shippedTemplatesUseTheirQueriesFields_data()
{
    QTest::addColumn<QString>("sql");
    const QString orders = "select * from t_kaiDanD";
    const QString lines = "select * from t_kaiDanDetail";
    QTest::newRow("frEmpMan") << "select * from t_employee";
    QTest::newRow("frGoodList") << "select * from t_Goods";
    QTest::newRow("frHYcltMan") << "select * from t_member";
    QTest::newRow("frHYcltMan1") << "select * from t_member";
    QTest::newRow("frCyYuDingMan") << "select * from t_YuDingD";
    QTest::newRow("frCyKaiDanMan") << orders;
    QTest::newRow("frXiaoFeiBill") << lines;
    QTest::newRow("frJieZhangBill") << lines;
    QTest::newRow("frYingYeDetailTJ") << "select * from tempDetail";
    QTest::newRow("frYingYeTotalTJ") << "select F_XFdate,F_tempDate,F_XFtotal,F_flag from tempTotal";
    QTest::newRow("frCanZhuoDetailTJ") << orders;
    QTest::newRow("frCanZhuoTotalTJ") << "select * from tempTotal";
    QTest::newRow("frGoodDetailTJ") << lines;
    QTest::newRow("frGoodTotalTJ") << "select F_goodCode,F_goodName,F_unit,sum(F_amount) as F_amount, "
                                      "sum(F_totalPrice) as F_totalPrice from t_kaiDanDetail group by F_goodCode,F_goodName,F_unit";
    QTest::newRow("frFWempDetailTJ") << "select * from tempDetail";
    QTest::newRow("frFWempTotalTJ") << "select * from tempTotal";
}

// Every shipped template parses completely, names only fields its screen's query has, and
// carries a title and a page setting.
void TestReportLayer::shippedTemplatesUseTheirQueriesFields()
{
    QFETCH(QString, sql);
    TestEnv env;
    // The data tag doubles as the template name.
    const QString name = QTest::currentDataTag();
    const QString text = ShippedReportTemplate(name);
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    QSqlQueryModel model;
    model.setQuery(sql, Db::connection());
    QVERIFY(!model.lastError().isValid());
    const QStringList fields = ReportFieldNames(&model);

    // Field references inside HTML comments are stripped before matching, so only live references
    // must exist in the query's columns, compared case-insensitively.
    static const QRegularExpression fieldRx("frxDM\\.\"([^\"]+)\"");
    auto it = fieldRx.globalMatch(QString(text).remove(QRegularExpression("<!--.*?-->",
                                                                          QRegularExpression::DotMatchesEverythingOption)));
    int used = 0;
    while (it.hasNext()) {
        const QString field = it.next().captured(1);
        QVERIFY2(fields.contains(field, Qt::CaseInsensitive), qPrintable(name + ": " + field));
        ++used;
    }
    // Requires at least one field reference, so a template that names no field at all fails.
    QVERIFY(used > 0);

    const QString html = RenderReportHtml(text, &model, {});
    // Any bracket followed by a letter left after rendering is a token the renderer did not
    // replace.
    QVERIFY2(!QRegularExpression("\\[[A-Za-z]").match(html).hasMatch(), qPrintable(name + " leaves a token"));
    QVERIFY(html.contains("<meta name=\"page\""));
    QVERIFY(!ReportTitle(html, QString()).isEmpty());
}

void TestReportLayer::printReportPreviewsOnlyWithRows()
{
    TestEnv env;
    // Saving the shipped text as the template file makes PrintReport use it rather than the
    // default table.
    QVERIFY(SaveReportTemplate("frXiaoFeiBill", ShippedReportTemplate("frXiaoFeiBill")));
    const ReportVariables vars{{"sCurKHname", "禾梧酒家"}, {"sCZcode", "A01"}, {"sKDcode", "KD001"},
                               {"sKHname", "王先生"}, {"sKHphone", "13900000000"}};

    auto empty = lines();
    // With no rows no preview is opened.
    PrintReport("frXiaoFeiBill", empty.get(), vars);
    QVERIFY(env.prompts.previews.isEmpty());

    addLines(env);
    auto model = lines();
    const QString pdfDir = env.dir() + "pdf";
    QDir().mkpath(pdfDir);
    // Previews write their PDF into this folder, the first one as 1.pdf.
    env.prompts.previewPdfFolder = pdfDir;
    PrintReport("frXiaoFeiBill", model.get(), vars);
    // The preview caption is the template's title followed by the order code from sKDcode.
    QCOMPARE(env.prompts.previews, QStringList{"消费单 KD001"});
    QCOMPARE(fileStart(pdfDir + "/1.pdf", 4), QByteArray("%PDF"));
    // More than a thousand bytes shows the PDF holds a rendered page, not just a header.
    QVERIFY(QFileInfo(pdfDir + "/1.pdf").size() > 1000);

    const QString text = plainText(RenderReportHtml(LoadReportTemplate("frXiaoFeiBill"), model.get(), vars));
    // Expected values: price 1234.50, line total 2469.00, amount sum 3.5 and grand total 2481.00.
    for (const QString& part : {"禾梧酒家", "消 费 单", "A01", "KD001", "王先生", "清蒸鲈鱼", "1234.50", "2469.00", "3.5", "2481.00"})
        QVERIFY2(text.contains(part), qPrintable(part + QString(" missing in:\n") + text));
}

// The rows are filled in behind the progress dialog; 取消 there prints nothing.
void TestReportLayer::printReportShowsProgressAndStops()
{
    TestEnv env;
    addLines(env);
    auto model = lines();
    const QString pdfDir = env.dir() + "pdf";
    QDir().mkpath(pdfDir);
    env.prompts.previewPdfFolder = pdfDir;
    const ReportVariables vars{{"sKDcode", "KD001"}};
    DialogAtOnce pace;
    {
        ProgressWatch watch(ProgressWatch::Watch, 0);
        PrintReport("frXiaoFeiBill", model.get(), vars);
        // The labels seen are joined into the failure message so a missing progress label shows
        // what was shown instead.
        QVERIFY2(watch.sawStartingWith(QStringLiteral("正在准备打印")), qPrintable(watch.labels.join('|')));
    }
    QCOMPARE(env.prompts.previews.size(), 1);
    {
        ProgressWatch watch(ProgressWatch::Stop, 0);
        PrintReport("frXiaoFeiBill", model.get(), vars);
        // The watch reports that it stopped the work; the counts below show that the stopped run
        // adds neither a preview nor a PDF.
        QVERIFY(watch.stopped);
    }
    QCOMPARE(env.prompts.previews.size(), 1);
    // Only the first run's PDF exists in the folder.
    QCOMPARE(QDir(pdfDir).entryList(QDir::Files).size(), 1);
    QVERIFY(env.prompts.errorBoxes.isEmpty());
}

// Without a template file PrintReport falls back to a default template listing every model column.
void TestReportLayer::printReportWithoutTemplateListsAllColumns()
{
    TestEnv env;
    addLines(env);
    QSqlQueryModel model;
    model.setQuery("select F_goodName, F_amount from t_kaiDanDetail", Db::connection());
    model.setHeaderData(0, Qt::Horizontal, "名称");
    QVERIFY(!QFile::exists(AppPaths::reportTemplatePath("frNoSuch")));
    PrintReport("frNoSuch", &model, {{"memoCaption", "商品清单"}});
    // The preview caption is taken from memoCaption.
    QCOMPARE(env.prompts.previews, QStringList{"商品清单"});
    QVERIFY(env.prompts.messages.isEmpty());

    const QString text = plainText(RenderReportHtml(DefaultReportTemplate("frNoSuch", &model), &model, {}));
    // The first column shows the header set on the model, the second, without one, its field name;
    // "共 2 条" is the row count line of the default table.
    for (const QString& part : {"frNoSuch", "名称", "F_amount", "清蒸鲈鱼", "1.5", "共 2 条"})
        QVERIFY2(text.contains(part), qPrintable(part + QString(" missing in:\n") + text));
}

void TestReportLayer::directPrintWithoutPrinterWritesPdf()
{
    TestEnv env;
    addLines(env);
    // An empty printer name from the lookup makes direct printing write a PDF instead.
    SetDefaultPrinterLookup([] { return QString(); });
    Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(21, 5, 9)));
    auto model = lines();
    const ReportVariables vars{{"sKDcode", "KD001"}, {"sYSprice", "2481"}};
    QString first, second;
    const bool ok1 = PrintReportDirect("frJieZhangBill", model.get(), vars, &first);
    const bool ok2 = PrintReportDirect("frJieZhangBill", model.get(), vars, &second);
    SetDefaultPrinterLookup({});
    QVERIFY(ok1 && ok2);

    // The PDFs go to a prints folder beside the database file.
    const QString prints = QFileInfo(env.dbPath()).absolutePath() + "/prints/";
    // Without a template file the plain table is printed, named after the template.
    QCOMPARE(first, prints + "frJieZhangBill-20240507-210509.pdf");
    // A second print in the same second gets a -2 suffix instead of overwriting the first file.
    QCOMPARE(second, prints + "frJieZhangBill-20240507-210509-2.pdf");
    QCOMPARE(fileStart(first, 5), QByteArray("%PDF-"));

    QVERIFY(SaveReportTemplate("frJieZhangBill", ShippedReportTemplate("frJieZhangBill")));
    QString third;
    QVERIFY(PrintReportDirect("frJieZhangBill", model.get(), vars, &third));
    // With the template saved, the file name is the rendered title with the order code, followed
    // by the timestamp.
    QCOMPARE(QFileInfo(third).fileName(), QString("结帐单_KD001-20240507-210509.pdf"));
    QVERIFY(QFileInfo(third).size() > 1000);
    QVERIFY(env.prompts.previews.isEmpty());
    QVERIFY(env.prompts.messages.isEmpty());
}

void TestReportLayer::longBandIsLaidOutInPartsAsInOneDocument()
{
    TestEnv env;
    // A title table before the band's table, rows of different heights, a line after the table.
    QVERIFY(SaveReportTemplate(
        "frLong", "<html><head><title>长表</title><meta name=\"page\" content=\"A5 margins=10\"></head>"
                  "<body style=\"font-size:9pt\"><table width=\"100%\"><tr><td>[sCurKHname]</td><td>页眉</td></tr></table>"
                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" style=\"border-collapse:collapse\">"
                  "<thead><tr><th>序</th><th>名称</th><th>金额</th></tr></thead>"
                  "<tr data-band=\"frxDM\"><td>[Line#]</td><td>[frxDM.\"name\"]</td><td>[frxDM.\"amount\"]</td></tr>"
                  "<tr><td>合计</td><td></td><td>[SUM(frxDM.\"amount\") \"0.00\"]</td></tr>"
                  "</table><p>共 [COUNT(frxDM)] 条</p></body></html>"));
    // 700 rows; every 37th row starting at row 5 gets a long name repeated 12 to 16 times, so
    // wrapped rows vary in height.
    QStandardItemModel model(700, 2);
    model.setHorizontalHeaderLabels({"name", "amount"});
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString name = r % 37 == 5 ? QString("很长的名称").repeated(12 + r % 5) : QString("菜%1").arg(r);
        model.setItem(r, 0, new QStandardItem(name));
        // Amounts are r * 1.5, so the total over rows 0 to 699 is 1.5 * 244650 = 366975.
        model.setItem(r, 1, new QStandardItem(QString::number(r * 1.5)));
    }
    QString html;
    // The observer keeps the HTML that was printed, which is laid out again below at a fixed page
    // size.
    SetDirectPrintObserver([&](const QString&, const QString& printed) { html = printed; });
    SetDefaultPrinterLookup([] { return QString(); });
    QString pdf;
    const bool printed = PrintReportDirect("frLong", &model, {{"sCurKHname", "禾梧酒家"}}, &pdf);
    SetDefaultPrinterLookup({});
    SetDirectPrintObserver({});
    QVERIFY(printed);
    QCOMPARE(fileStart(pdf, 5), QByteArray("%PDF-"));

    const QSizeF page(500, 700);
    ReportPages whole, parts;
    // A limit of 100000 against 700 rows keeps one document; with 90 the same HTML must come out
    // in more than five parts.
    QVERIFY(LayOutReportPages(html, page, &whole, nullptr, 100000));
    QCOMPARE(int(whole.documents.size()), 1);
    WorkProgress progress;
    QVERIFY(LayOutReportPages(html, page, &parts, &progress, 90));
    QVERIFY2(parts.documents.size() > 5, qPrintable(QString::number(parts.documents.size())));
    // Progress counts the band's 700 rows as its total.
    QCOMPARE(progress.snapshot().total, 700);
    // Page for page the same text: rows are neither lost nor repeated where the parts meet.
    const QStringList header{"序", "名称", "金额"};
    const QList<QStringList> expected = printedPages(whole, page.height(), header);
    const QList<QStringList> got = printedPages(parts, page.height(), header);
    QCOMPARE(got.size(), expected.size());
    // Splitting must not change the page count.
    QCOMPARE(parts.pageCount(), whole.pageCount());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), expected.at(i));
    // The line after the table lands on the last page with the full row count.
    QVERIFY(got.last().contains("共 700 条"));
    // the totals row under the band is as wide as in one document: its sum stays on one line
    auto totalLines = [](const ReportPages& pages) {
        for (QTextBlock b = pages.documents.back()->begin(); b.isValid(); b = b.next())
            if (b.text() == "366975.00")
                return b.layout()->lineCount();
        return 0;
    };
    QCOMPARE(totalLines(whole), 1);
    QCOMPARE(totalLines(parts), 1);
    // The title table before the band prints once, at the very start of the first page.
    QCOMPARE(got.first().first(), QString("禾梧酒家"));

    WorkProgress cancelled;
    cancelled.cancel();
    // A progress cancelled beforehand makes the layout return false.
    QVERIFY(!LayOutReportPages(html, page, &parts, &cancelled, 90));
}

void TestReportLayer::designerEditsPreviewsAndSaves()
{
    TestEnv env;
    addLines(env);
    auto model = lines();
    // No template file exists for frGoodTotalTJ in this env, so the designer begins from the
    // default table.
    TfrmReportDesigner designer("frGoodTotalTJ", model.get());
    designer.show();

    auto* vars = designer.findChild<QTreeWidget*>("tvVariables");
    QVERIFY(vars);
    // One category holds the three default custom variables, all with empty values.
    QCOMPARE(vars->topLevelItemCount(), 1);
    QTreeWidgetItem* category = vars->topLevelItem(0);
    QCOMPARE(category->text(0), QString(" 自定义变量"));
    QCOMPARE(category->childCount(), 3);
    QStringList names;
    for (int i = 0; i < category->childCount(); ++i) {
        names << category->child(i)->text(0);
        QVERIFY(category->child(i)->text(1).isEmpty());
    }
    QCOMPARE(names, (QStringList{"sCurKHname", "memoDate", "memoCaption"}));

    // No file yet: the designer starts from the plain table of the query's columns.
    auto* edit = designer.findChild<QPlainTextEdit*>("edtTemplate");
    auto* preview = designer.findChild<QTextBrowser*>("brwPreview");
    QVERIFY(edit->toPlainText().contains("[frxDM.\"F_goodName\"]"));
    QVERIFY(preview->toPlainText().contains("清蒸鲈鱼"));

    // The cursor is moved to the end so the clicked field's token is inserted after the typed
    // text.
    edit->setPlainText("<p>销售：");
    edit->moveCursor(QTextCursor::End);
    auto* fields = designer.findChild<QListWidget*>("lstFields");
    const QList<QListWidgetItem*> found = fields->findItems("F_goodName", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    fields->setCurrentItem(found.first());
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(found.first()).center());
    QTest::keyClicks(edit, "</p><p>[memoCaption|untitled]</p>");
    QCOMPARE(edit->toPlainText(), QString("<p>销售：[frxDM.\"F_goodName\"]</p><p>[memoCaption|untitled]</p>"));
    // QTRY because the preview is refreshed after the edit, not at once.
    QTRY_VERIFY(preview->toPlainText().contains("销售：清蒸鲈鱼"));
    QVERIFY(preview->toPlainText().contains("untitled"));

    // Editing a variable's value column feeds the preview too; child 2 is memoCaption, which
    // replaces the fallback.
    category->child(2)->setText(1, "样张");
    QTRY_VERIFY(preview->toPlainText().contains("样张"));

    clickButton(&designer, "bbSave");
    QCOMPARE(LoadReportTemplate("frGoodTotalTJ"), edit->toPlainText());
    // The template is saved in the Qr folder as a .fr3 file under its name, and no other file
    // appears there.
    QCOMPARE(QDir(env.dir() + "Qr").entryList(QDir::Files), QStringList{"frGoodTotalTJ.fr3"});
    QVERIFY(!designer.isModified());

    // Closing after saving asks nothing.
    clickButton(&designer, "bbClose");
    QVERIFY(env.prompts.messages.isEmpty());
    QVERIFY(!designer.isVisible());
}

void TestReportLayer::designerAsksBeforeDroppingEdits()
{
    TestEnv env;
    QVERIFY(SaveReportTemplate("frEmpMan", "<p>旧</p>"));
    QStandardItemModel model(0, 1);
    // The variable names passed here replace the default list, so the category shows exactly these
    // two.
    TfrmReportDesigner designer("frEmpMan", &model, {"sCZcode", "sKDcode"});
    designer.show();
    QCOMPARE(designer.findChild<QTreeWidget*>("tvVariables")->topLevelItem(0)->childCount(), 2);
    auto* edit = designer.findChild<QPlainTextEdit*>("edtTemplate");
    QCOMPARE(edit->toPlainText(), QString("<p>旧</p>"));

    edit->selectAll();
    edit->insertPlainText("<p>新</p>");
    env.prompts.answers.enqueue(2); // do not save
    clickButton(&designer, "bbClose");
    // Closing with unsaved edits asks once; declining closes the window and leaves the file as it
    // was.
    QCOMPARE(env.prompts.texts(), QStringList{"报表模板已修改，是否保存？"});
    QVERIFY(!designer.isVisible());
    QCOMPARE(LoadReportTemplate("frEmpMan"), QString("<p>旧</p>"));

    // A second designer without a variable list; answering 1 saves the edit while closing.
    TfrmReportDesigner again("frEmpMan", &model);
    again.show();
    auto* edit2 = again.findChild<QPlainTextEdit*>("edtTemplate");
    edit2->selectAll();
    edit2->insertPlainText("<p>新</p>");
    env.prompts.answers.enqueue(1); // save
    clickButton(&again, "bbClose");
    QCOMPARE(LoadReportTemplate("frEmpMan"), QString("<p>新</p>"));
}

HEWU_TEST(TestReportLayer)
#include "test_reportlayer.moc"

void TestReportLayer::receiptsOnTheChosenRoll_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("templateWidth"); // the width the template's page line says
    QTest::addColumn<int>("setting");       // config.ini ReceiptWidth, 0 unset
    QTest::addColumn<int>("printedWidth");
    // The printed width is the setting when it is nonzero, otherwise the width in the template.
    QTest::newRow("consumption ticket as delivered") << "frXiaoFeiBill" << 80 << 0 << 80;
    QTest::newRow("consumption ticket, 58 mm chosen") << "frXiaoFeiBill" << 80 << 58 << 58;
    QTest::newRow("bill, 58 mm chosen") << "frJieZhangBill" << 80 << 58 << 58;
    QTest::newRow("bill made for 58 mm") << "frJieZhangBill" << 58 << 0 << 58;
    QTest::newRow("bill made for 58 mm, 80 mm chosen") << "frJieZhangBill" << 58 << 80 << 80;
}

// The setting chooses the roll without touching the template; on either roll a long dish
// name wraps inside its cell and the amounts end at the right edge of the paper.
void TestReportLayer::receiptsOnTheChosenRoll()
{
    QFETCH(QString, templateName);
    QFETCH(int, templateWidth);
    QFETCH(int, setting);
    QFETCH(int, printedWidth);
    TestEnv env;
    const QString longName = "招牌秘制红烧肉配手工面条加大份不要香菜";
    env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_unit,F_price,F_amount,F_rate,"
             "F_totalprice,F_memo1,F_date) values('KD001','A01','001',?,'份',1288.88,12.5,1,16111,'',"
             "'2024-05-06 18:30:00')",
             {longName});
    QString text = ShippedReportTemplate(templateName);
    // Shipped templates set an 80 mm page; the page line is rewritten to the row's template width
    // and saved.
    QVERIFY(text.contains("content=\"80mm"));
    text.replace("content=\"80mm", QString("content=\"%1mm").arg(templateWidth));
    QVERIFY(SaveReportTemplate(templateName, text));
    QVERIFY(SetReceiptRollWidth(setting));
    QCOMPARE(ReceiptRollWidth(), setting);

    QString printed;
    SetDirectPrintObserver([&](const QString&, const QString& html) { printed = html; });
    SetDefaultPrinterLookup([] { return QString(); });
    auto model = lines();
    QString pdf;
    const bool ok = PrintReportDirect(templateName, model.get(),
                                      {{"sCurKHname", "禾梧酒家"}, {"sCZcode", "A01"}, {"sKDcode", "KD202405001"},
                                       {"sKHname", "王先生"}, {"sKHphone", "13900000000"}, {"sXFprice", "16,111.00"},
                                       {"sMLprice", "11.00"}, {"sYSprice", "16,100.00"}, {"sSKtype", "现金"},
                                       {"sSKemp", "admin"}, {"sKHZFprice", "20,000.00"}, {"sZLprice", "3,900.00"}},
                                      &pdf);
    SetDirectPrintObserver(nullptr);
    SetDefaultPrinterLookup(nullptr);
    QVERIFY(ok);
    // The receipt width is in pixels at 96 per inch: 80 mm gives 80 / 25.4 * 96 = 302.4, so 302,
    // and 58 mm gives 219.
    QCOMPARE(ReportReceiptWidth(printed), qRound(printedWidth / 25.4 * 96));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The PDF's MediaBox width is in points at 72 per inch: 80 mm gives about 226.8 and 58 mm
    // about 164.4, checked within 1 point.
    const QRegularExpressionMatch box = QRegularExpression("/MediaBox \\[0 0 ([\\d.]+) ").match(QString::fromLatin1(file.readAll()));
    QVERIFY(box.hasMatch());
    QVERIFY(qAbs(box.captured(1).toDouble() - printedWidth / 25.4 * 72) < 1);

    QTextDocument doc;
    SetupReportDocument(&doc, printed);
    // Nothing may be laid out wider than the paper's text width, within half a pixel.
    QVERIFY2(doc.idealWidth() <= doc.textWidth() + 0.5,
             qPrintable(QString("%1 > %2").arg(doc.idealWidth()).arg(doc.textWidth())));
    bool nameSeen = false, amountSeen = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF rect = doc.documentLayout()->blockBoundingRect(b);
        if (b.text().isEmpty())
            continue; // a rule or an empty paragraph spans the page whatever it is said to need
        QVERIFY2(rect.right() <= doc.textWidth() + 0.5,
                 qPrintable(QString("%1: %2 > %3").arg(b.text()).arg(rect.right()).arg(doc.textWidth())));
        // The long dish name must wrap onto more than one line instead of widening its cell.
        if (b.text() == longName) {
            nameSeen = true;
            QVERIFY(b.layout()->lineCount() > 1);
        }
        // 1288.88 times 12.5 is 16111, printed as 16111.00; its first line must end within 12
        // pixels of the right edge.
        if (b.text() == "16111.00") {
            amountSeen = true;
            const QTextLine line = b.layout()->lineAt(0);
            const double right = rect.left() + line.x() + line.naturalTextWidth();
            QVERIFY2(right >= doc.textWidth() - 12, qPrintable(QString("%1 of %2").arg(right).arg(doc.textWidth())));
        }
    }
    QVERIFY(nameSeen);
    QVERIFY(amountSeen);
}
