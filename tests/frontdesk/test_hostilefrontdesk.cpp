// Typed texts of every kind through the front desk: a table, a reservation, an order with its
// lines, the settlement and the shift handover keep them as typed; the pickers and the lists
// find them as typed and nothing else.
#include "data/clock.h"
#include "data/tablestate.h"
#include "frontdesk/cyyudingedit.h"
#include "frontdesk/cyyudingman.h"
#include "frontdesk/cykaidanman.h"
#include "frontdesk/dlgcanzhuokdxz.h"
#include "frontdesk/dlgcanzhuoxz.h"
#include "frontdesk/dlgcanzhuoydxz.h"
#include "frontdesk/services/consumption.h"
#include "frontdesk/services/handovers.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/settlements.h"
#include "frontdesk/services/tables.h"
#include "widgets/buttonedit.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "frontdeskfixture.h"
#include "hostiletexts.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using HostileText::storedAsTyped;

namespace {
// A table with the typed code in the typed hall, and a plain table in a plain hall.
void tables(TestEnv& env, const QString& typed)
{
    // The trimmed text serves as both hall name and table code. The plain hall and table are the
    // rows every search must leave out.
    Fx::hall(env, typed.trimmed());
    Fx::table(env, typed.trimmed(), typed.trimmed());
    Fx::hall(env, HostileText::plain());
    Fx::table(env, HostileText::plain(), HostileText::plain());
}
}

class TestHostileFrontDesk : public QObject {
    Q_OBJECT
private slots:
    // From the reservation to the settled order in the archive, every text as typed.
    void servicesKeepTheText_data() { HostileText::addRows(); }
    void servicesKeepTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 0)));
        tables(env, typed);
        // Halls and codes are created from the trimmed text, so lookups are compared with code and
        // not with typed.
        const QString code = typed.trimmed();
        QVERIFY(HostileText::storedAsTyped(Tables::storedCode(code).valueOr({}), code));
        QVERIFY(HostileText::storedAsTyped(Tables::row(code).valueOr({}).hall, code));
        // freeTable is given the untrimmed text and must still find the trimmed code.
        QVERIFY(HostileText::storedAsTyped(Tables::freeTable(typed).valueOr({}).code, code));
        QCOMPARE(Tables::load(code, {}).valueOr({}).size(), 1);
        QCOMPARE(Tables::count(code).valueOr({}).total, 1);
        // The default of one empty tile means that a failed query cannot pass as an empty result.
        QVERIFY(Tables::load(HostileText::plain() + typed, {}).valueOr({TableTile{}}).isEmpty());

        Reservation r;
        r.ydCode = Reservations::nextCode().valueOr({});
        r.ctName = r.czCode = r.khName = r.khPhone = r.memo1 = r.hyCode = typed;
        // All three reservation times are the fixed clock's 18:00.
        r.ydTime = r.ddTime = r.blTime = Clock::now();
        const Reservations::SaveResult booked = Reservations::save(r);
        QVERIFY2(booked.status.ok, qPrintable(booked.status.error));
        HostileText::checkStored(env, "t_YuDingD", {"F_CTname", "F_CZcode", "F_KHname", "F_KHphone", "F_memo1", "F_HYcode"}, typed);
        // Saving the reservation marks its table reserved.
        QCOMPARE(Tables::row(code).valueOr({}).status, int(TableState::Reserved));
        QCOMPARE(Reservations::pendingForTable(typed).valueOr({}).size(), 1);
        QVERIFY(HostileText::storedAsTyped(Reservations::firstForTable(code).valueOr({}).khName, code));
        // The same default of one row means that only a successful empty answer passes.
        QVERIFY(Reservations::pendingForTable(HostileText::plain()).valueOr({Reservation{}}).isEmpty());

        Order o;
        o.kdCode = Orders::nextCode().valueOr({});
        o.ctName = o.czCode = o.khName = o.khPhone = o.fwEmp = o.hyCode = o.memo1 = typed;
        // The order carries the reservation's code, and saving it seats that reservation, which is
        // why the archive holds one row at 488.
        o.ydCode = booked.code;
        o.khNum = 2;
        const Orders::SaveResult opened = Orders::save(o);
        QVERIFY2(opened.status == Orders::SaveStatus::Saved, qPrintable(opened.failure.error));
        HostileText::checkStored(env, "t_kaiDanD", {"F_CTname", "F_CZcode", "F_KHname", "F_KHphone", "F_FWemp", "F_HYcode", "F_memo1"},
                    typed);
        QCOMPARE(env.count("t_YuDingDold"), 1); // the reservation was seated
        QCOMPARE(Orders::latestCode(code).valueOr({}), opened.code);
        // The id of the open order is needed to attach consumption lines to it.
        o.id = Orders::findOpen(opened.code).valueOr({}).id;
        QVERIFY(o.id > 0);

        Consumption::Changes changes;
        // Price 12.5 and quantity 2 give the line total of 25 checked by Orders::total.
        changes.inserts << Consumption::newLine(o, typed, typed, typed, 12.5, 2, typed, Clock::now());
        changes.inserts.last().memo1 = typed;
        QVERIFY(Consumption::save(o.kdCode, changes));
        HostileText::checkStored(env, "t_kaiDanDetail", {"F_czCode", "F_goodCode", "F_goodName", "F_unit", "F_memo1", "F_YWemp"},
                    typed);
        QCOMPARE(Orders::total(code, opened.code).valueOr(0), 25.0);
        QCOMPARE(Orders::lines(code, opened.code).valueOr({}).size(), 1);

        Settlement s;
        s.jzCode = Settlements::nextCode().valueOr({});
        s.jzDate = Clock::now();
        s.kdCode = opened.code;
        s.czCode = s.khName = s.khPhone = s.skType = s.skEmp = s.memo1 = s.operEmp = s.xfType = typed;
        s.xfPrice = s.ysPrice = 25;
        // Settling moves the order and its lines to the archive tables, leaving both live tables
        // empty, and sets the table back to Free.
        const Settlements::Result settled = Settlements::settle(s);
        QVERIFY2(settled.status == Settlements::Status::Settled, qPrintable(settled.failure.error));
        HostileText::checkStored(env, "t_jieZ", {"F_CZcode", "F_KHname", "F_KHphone", "F_SKtype", "F_SKemp", "F_memo1", "F_operEmp"},
                    typed);
        HostileText::checkStored(env, "t_kaiDanDold", {"F_CZcode", "F_KHname", "F_memo1", "F_memo2", "F_SKtype", "F_SKemp"}, typed);
        HostileText::checkStored(env, "t_kaiDanDetailold", {"F_goodName", "F_memo1"}, typed);
        QCOMPARE(env.count("t_kaiDanD") + env.count("t_kaiDanDetail"), 0);
        QCOMPARE(Tables::row(code).valueOr({}).status, int(TableState::Free));

        Handover h;
        // The period runs from an hour before the settlement to one second after it, so the
        // settlement stamped at now falls inside it.
        h.fromDate = Clock::now().addSecs(-3600);
        h.toDate = Clock::now().addSecs(1);
        h.banCI = h.jbEmp = h.memo1 = typed;
        QVERIFY(Handovers::save(Handovers::Chain::PerOperator, h));
        HostileText::checkStored(env, "JiaoBanR", {"F_banCI", "F_JBemp", "F_memo1"}, typed);
        // The settlement's operator is typed, so the takings of typed's own chain are its 25.
        QCOMPARE(Handovers::takings(Handovers::Chain::PerOperator, h.fromDate, h.toDate, typed).valueOr(0), 25.0);
        // After every write, the integrity check must still report ok.
        QCOMPARE(databaseIntegrity(), QString("ok"));
    }

    // The three pickers' hall box and search box, the order and reservation lists' search box.
    void pickersAndListsFindOnlyTheText_data() { HostileText::addRows(true); }
    void pickersAndListsFindOnlyTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 0)));
        tables(env, typed);
        const QString code = typed.trimmed();
        // Orders and reservations with the typed texts on the typed table, plain ones on the other.
        Fx::order(env, "KD202403001", code, code, code);
        Fx::order(env, "KD202403002", HostileText::plain(), HostileText::plain(), HostileText::plain());
        // Phone and waiter are set by hand so that each list search box has the typed text on
        // KD202403001 and only plain text on KD202403002.
        QVERIFY(env.exec("update t_kaiDanD set F_KHphone = ?, F_FWemp = ? where F_KDcode = 'KD202403001'", {code, code}));
        QVERIFY(env.exec("update t_kaiDanD set F_KHphone = ?, F_FWemp = ? where F_KDcode = 'KD202403002'",
                         {HostileText::plain(), HostileText::plain()}));
        Fx::reservation(env, "YD202403001", code, code, code);
        Fx::reservation(env, "YD202403002", HostileText::plain(), HostileText::plain(), HostileText::plain());
        QVERIFY(env.exec("update t_YuDingD set F_KHphone = ?, F_memo1 = ? where F_YDcode = 'YD202403001'", {code, code}));

        {
            TDlgCanZhuoXz dlg(nullptr, 2);
            dlg.show();
            HostileText::enter(dlg.cbbCTname, typed);
            clickButton(&dlg, "bbQuery");
            // Searching by hall alone must return only the typed table.
            QCOMPARE(HostileText::gridColumn(dlg.DBGridEh1, "F_CZcode"), QStringList{code});
            dlg.cbbCTname->clearEditText();
            HostileText::enter(dlg.edtQryCode, typed);
            clickButton(&dlg, "bbQuery");
            QCOMPARE(HostileText::gridColumn(dlg.DBGridEh1, "F_CZcode"), QStringList{code});
        }
        {
            TDlgCanZhuoKDxz dlg(nullptr, {}, 1);
            dlg.show();
            // Before each pass every box is cleared, so only one filter is set when bbQuery runs.
            for (QWidget* box : QList<QWidget*>{dlg.cbbCTname, dlg.cbbFWemp, dlg.edtQryCode}) {
                for (QComboBox* c : {dlg.cbbCTname, dlg.cbbFWemp})
                    c->clearEditText();
                dlg.edtQryCode->clear();
                HostileText::enter(box, typed);
                clickButton(&dlg, "bbQuery");
                QCOMPARE(HostileText::gridColumn(dlg.DBGridEh1, "F_KDcode"), QStringList{"KD202403001"});
            }
        }
        {
            TDlgCanZhuoYdXz dlg(nullptr, 1);
            dlg.show();
            for (QWidget* box : QList<QWidget*>{dlg.cbbCTname, dlg.edtQryCode}) {
                dlg.cbbCTname->clearEditText();
                dlg.edtQryCode->clear();
                HostileText::enter(box, typed);
                clickButton(&dlg, "bbQuery");
                QCOMPARE(HostileText::gridColumn(dlg.DBGridEh1, "F_YDcode"), QStringList{"YD202403001"});
            }
        }
        TfrmCyKaiDanMan orders;
        TfrmCYyudingMan reservations;
        // Both lists derive from FrontListScreen and share the same search widgets. The date
        // filters are unchecked so that dates narrow nothing.
        for (FrontListScreen* list : {static_cast<FrontListScreen*>(&orders), static_cast<FrontListScreen*>(&reservations)}) {
            list->show();
            list->dtpFrom->setChecked(false);
            list->dtpTo->setChecked(false);
            for (int type = 0; type < list->ComboBox1->count(); ++type) {
                // Each search type carries the column it searches as item data.
                const QString field = list->ComboBox1->itemData(type).toString();
                const QString held = env.value("select " + field + " from " + list->spec().table + " where F_CZcode = ?",
                                               {code}).toString();
                // Only columns that hold the typed text for the typed table are searched, so every
                // remaining pass must find exactly that one row.
                if (held != code)
                    continue; // a column of a number or a date
                list->ComboBox1->setCurrentIndex(type);
                HostileText::enter(list->Edit1, typed);
                clickButton(list, "bbQuery");
                QCOMPARE(list->DBGridEh1->recordCount(), 1);
                QCOMPARE(list->DBGridEh1->value("F_CZcode").toString(), code);
            }
        }
        // No message box may appear through the whole run.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // The reservation editor finds the typed table by its code and stores every text as typed.
    void reservationEditorSavesTheText_data() { HostileText::addRows(true); }
    void reservationEditorSavesTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0, 0)));
        tables(env, typed);
        TfrmCYyudingEdit editor(nullptr, 0);
        editor.show();
        editor.cbeCZcode->setFocus();
        // enter returns the text as the widget holds it, and the stored values are compared with
        // that.
        const QString code = HostileText::enter(editor.cbeCZcode, typed);
        // Return looks the code up. No prompt and a filled hall box show that the table was found.
        QTest::keyClick(editor.cbeCZcode, Qt::Key_Return);
        QCOMPARE(env.prompts.texts(), QStringList{});
        QCOMPARE(editor.cbbCTname->currentText(), typed.trimmed());
        const QString name = HostileText::enter(editor.edtKHname, typed);
        const QString phone = HostileText::enter(editor.edtKHphone, typed);
        const QString memo = HostileText::enter(editor.Memo1, typed);
        QVERIFY(editor.save());
        QCOMPARE(env.prompts.texts(), QStringList{});
        // Code and hall are both stored as the code the box held.
        HostileText::checkStored(env, "t_YuDingD", {"F_CZcode", "F_CTname"}, code);
        HostileText::checkStored(env, "t_YuDingD", {"F_KHname"}, name);
        HostileText::checkStored(env, "t_YuDingD", {"F_KHphone"}, phone);
        HostileText::checkStored(env, "t_YuDingD", {"F_memo1"}, memo);
        // Saving the reservation also marks the typed table reserved.
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = ?", {typed.trimmed()}).toInt(),
                 int(TableState::Reserved));
    }
};
HEWU_TEST(TestHostileFrontDesk)
#include "test_hostilefrontdesk.moc"
