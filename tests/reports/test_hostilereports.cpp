// Typed texts of every kind in the report filters: each filter finds the order whose values are
// that text, and never the other one; a filter a report does not use leaves every row.
#include "hostiletexts.h"
#include "reports/canzhuodetailtj.h"
#include "reports/canzhuototaltj.h"
#include "reports/fwempdetailtj.h"
#include "reports/fwemptotaltj.h"
#include "reports/gooddetailtj.h"
#include "reports/goodtotaltj.h"
#include "reports/services/statreports.h"
#include "reports/statscreen.h"
#include "reports/yingyedetailtj.h"
#include "reports/yingyetotaltj.h"
#include "widgets/datecheckedit.h"
#include "statfixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

using StatReports::Filters;
using StatReports::Report;

namespace {
// One order with every text being the typed one (as the services store it: trimmed), settled on
// the 10th; one with plain texts settled on the 11th. Both with a line.
void business(TestEnv& env, const QString& typed)
{
    // The services store texts trimmed, so the order is written with the trimmed text, and that
    // trimmed text is what a report's key column returns for it.
    const QString t = typed.trimmed();
    // Every value of the second order comes from HostileText::plain(); the tests expect exactly
    // two distinct keys per report, so it must differ from every typed text.
    const QString p = HostileText::plain();
    // Settled on the 10th, so in the daily totals this order's key is the date 2026-03-10 rather
    // than the text.
    addOrder(env, {.kd = t, .settled = "2026-03-10 12:00:00", .paid = 10, .opened = "2026-03-10 11:00:00", .table = t,
                   .hall = t, .waiter = t, .collector = t, .payKind = t, .guest = t, .phone = t, .member = t, .jz = t});
    addOrder(env, {.kd = p, .settled = "2026-03-11 12:00:00", .paid = 20, .opened = "2026-03-11 11:00:00", .table = p,
                   .hall = p, .waiter = p, .collector = p, .payKind = p, .guest = p, .phone = p, .member = p, .jz = p});
    // Each order gets one archived consumption line carrying the same texts, so the item reports
    // also see two keys.
    addLine(env, {.kd = t, .date = "2026-03-10 11:10:00", .code = t, .name = t, .unit = t, .table = t, .hall = t,
                  .guest = t, .phone = t, .enteredBy = t, .memo = t});
    addLine(env, {.kd = p, .date = "2026-03-11 11:10:00", .code = p, .name = p, .unit = p, .table = p, .hall = p,
                  .guest = p, .phone = p, .enteredBy = p, .memo = p});
}

// Detail reports can repeat a key, and row order differs between reports, so the key column is
// deduplicated and sorted before any comparison.
QStringList keys(const SqlPageModel& m, Report r)
{
    QStringList got = columnTexts(m, keyOf(r));
    got.removeDuplicates();
    got.sort();
    return got;
}

// Indexes 0 to 9 map to the ten text filters, in the same order as setFilter in the statistics
// tests; callers loop over exactly those ten.
QString& filterText(Filters& f, int i)
{
    QString* all[] = {&f.staff, &f.table, &f.hall, &f.order, &f.guest, &f.member, &f.item, &f.settlement, &f.payKind,
                      &f.collector};
    return *all[i];
}
}

class TestHostileReports : public QObject {
    Q_OBJECT
private slots:
    // Every report with every filter text set to the typed text.
    void filtersMatchOnlyTheText_data() { HostileText::addRows(true); }
    // The unfiltered run must show both orders. Each filter is first probed with a text neither
    // order holds: if that changes the keys, the report uses the filter, and the typed text must
    // then leave only the hostile order's key. Otherwise every key must remain.
    void filtersMatchOnlyTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        business(env, typed);
        for (Report report : StatReports::kAllReports) {
            Filters none;
            // Every filtered run is copied from this value, so the baseline and the probes share
            // the same open-order setting and differ in one text only.
            none.includeOpen = true;
            SqlPageModel all;
            QCOMPARE(StatReports::open(report, none, &all), StatReports::Outcome::Shown);
            const QStringList allKeys = keys(all, report);
            QCOMPARE(allKeys.size(), 2);
            const QString hostileKey = report == Report::DailyTotals ? QString("2026-03-10") : typed.trimmed();
            bool usesAFilter = false;
            for (int i = 0; i < 10; ++i) {
                // A filter the report does not use leaves every row, whatever its text.
                Filters absent = none;
                // Example: a report that filters on this field drops both orders, giving an empty
                // list that differs from the two baseline keys, so used becomes true.
                filterText(absent, i) = QStringLiteral("无此值");
                SqlPageModel m;
                QCOMPARE(StatReports::open(report, absent, &m), StatReports::Outcome::Shown);
                const bool used = keys(m, report) != allKeys;
                usesAFilter = usesAFilter || used;
                Filters f = none;
                // The filter gets the text as typed, untrimmed, while the stored values are
                // trimmed.
                filterText(f, i) = typed;
                QString error;
                QCOMPARE(StatReports::open(report, f, &m, &error), StatReports::Outcome::Shown);
                const QStringList got = keys(m, report);
                const QStringList expected = used ? QStringList{hostileKey} : allKeys;
                QVERIFY2(got == expected, qPrintable(QString("report %1, filter %2: %3 rows").arg(int(report)).arg(i).arg(got.size())));
            }
            // A report that ignored all ten filters would pass every check above trivially, so at
            // least one must have changed its rows.
            QVERIFY(usesAFilter);
        }
    }

    // The filter boxes of every statistics screen, typed into as a user does.
    void screenFiltersMatchOnlyTheText_data() { HostileText::addRows(true); }
    void screenFiltersMatchOnlyTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        business(env, typed);
        // The eight statistics screens, each created fresh and owned by the unique_ptr below.
        const QList<std::function<StatScreen*()>> screens = {
            [] { return new TfrmYingYeTotalTJ; },  [] { return new TfrmYingYeDetailTJ; },
            [] { return new TfrmCanZhuoTotalTJ; }, [] { return new TfrmCanZhuoDetailTJ; },
            [] { return new TfrmGoodTotalTJ; },    [] { return new TfrmGoodDetailTJ; },
            [] { return new TfrmFWempTotalTJ; },   [] { return new TfrmFWempDetailTJ; }};
        for (const auto& make : screens) {
            std::unique_ptr<StatScreen> s(make());
            s->show();
            // Unticked pickers put no bound on the period; the default period would otherwise
            // depend on the current date and could exclude the March orders.
            for (DateCheckEdit* d : s->findChildren<DateCheckEdit*>())
                d->setChecked(false);
            QList<QWidget*> boxes;
            // Collects each filter box in Panel1 once: every combo box, and every line edit that
            // is neither a combo box's own editor nor the editor inside a spin box such as a date
            // picker.
            for (QWidget* w : s->findChild<QWidget*>("Panel1")->findChildren<QWidget*>()) {
                auto* combo = qobject_cast<QComboBox*>(w);
                if (combo || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())
                              && !w->parentWidget()->inherits("QAbstractSpinBox")))
                    boxes << w;
            }
            QVERIFY2(!boxes.isEmpty(), qPrintable(s->objectName()));
            // Same key rule as in the service test: the daily totals key the typed order by its
            // settlement day.
            const QString key = s->spec().report == Report::DailyTotals ? QString("2026-03-10") : typed.trimmed();
            // Empties every box, so each query runs with the single box under test filled.
            auto clear = [&boxes] {
                for (QWidget* b : boxes) {
                    if (auto* c = qobject_cast<QComboBox*>(b))
                        c->clearEditText();
                    else
                        static_cast<QLineEdit*>(b)->clear();
                }
            };
            // The baseline keys come from a query run with every box empty.
            QVERIFY(s->runQuery());
            const QStringList allKeys = keys(*s->model(), s->spec().report);
            for (QWidget* box : boxes) {
                clear();
                HostileText::enter(box, QStringLiteral("无此值"));
                QVERIFY(s->runQuery());
                // The box counts as used only when the text no order holds changed the keys, as in
                // the service-level test.
                const bool used = keys(*s->model(), s->spec().report) != allKeys;
                clear();
                HostileText::enter(box, typed);
                QVERIFY(s->runQuery());
                const QStringList got = keys(*s->model(), s->spec().report);
                QVERIFY2(got == (used ? QStringList{key} : allKeys), qPrintable(s->objectName() + "." + box->objectName()));
            }
        }
        // None of the queries may have put up a message to the user.
        QVERIFY(env.prompts.messages.isEmpty());
    }
};
HEWU_TEST(TestHostileReports)
#include "test_hostilereports.moc"
