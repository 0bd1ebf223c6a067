// Typed texts of every kind through the reference data: stored as typed by the services and the
// editors, found by the search boxes as typed and by nothing else.
#include "hostiletexts.h"
#include "reference/empedit.h"
#include "reference/empman.h"
#include "reference/fangtaiedit.h"
#include "reference/fangtaiset.h"
#include "reference/goodedit.h"
#include "reference/goodset.h"
#include "reference/services/catalogue.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include "widgets/numberedit.h"
#include "testenv.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using HostileText::storedAsTyped;

// Sends every row from HostileText::addRows through the reference services, the search boxes and
// the editors. Each text must be stored as typed and must find only itself.
class TestHostileReference : public QObject {
    Q_OBJECT
private slots:
    void servicesStoreTheText_data() { HostileText::addRows(); }
    // Puts the same text into every text field of each kind of record and checks the stored
    // columns.
    void servicesStoreTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();

        Good good;
        good.type = good.code = good.name = good.spec = good.address = good.unit = good.mem = typed;
        good.amount = 7;
        QVERIFY(Catalogue::save(good));
        HostileText::checkStored(env, "t_Goods", {"F_type", "F_code", "F_name", "F_spec", "F_address", "F_unit", "F_mem"}, typed);
        Good other = good;
        other.code = HostileText::plain(); // a wildcard or a quote in the first code claims no other code
        QVERIFY(Catalogue::save(other));
        other.code = typed;
        // An id of 0 makes this a new item, so reusing the typed code must be reported as a
        // duplicate.
        other.id = 0;
        QVERIFY(Catalogue::save(other).duplicate);
        // The stock lookup is by exact code: the typed code finds 7, and the plain text followed
        // by it finds nothing.
        QCOMPARE(Catalogue::stock(typed).valueOr(-1), 7.0);
        QVERIFY(!Catalogue::stock(HostileText::plain() + typed).found());

        Employee e;
        e.code = e.name = e.sex = e.duty = e.dept = e.phone = e.mem = e.address = e.imagePath = typed;
        QVERIFY(Employees::save(e));
        HostileText::checkStored(env, "t_employee", {"F_Code", "F_Name", "F_Sex", "F_Duty", "F_Dept", "F_Phone", "F_Mem", "F_Address"},
                    typed);
        QVERIFY(Employees::nextCode().ok);
        const QStringList working = Employees::workingNames().valueOr({});
        // Some working name must match the employee just saved.
        QVERIFY(std::any_of(working.begin(), working.end(),
                            [&](const QString& name) { return HostileText::storedAsTyped(name, typed); }));

        Hall hall{0, typed, typed};
        QVERIFY(Halls::save(hall).ok);
        HostileText::checkStored(env, "t_ctInfo", {"F_name", "F_mem"}, typed);
        QVERIFY(Halls::storedName(typed.trimmed()).found());
        QCOMPARE(Halls::save(Hall{0, typed, {}}).duplicate, true);
        QVERIFY(Halls::save(Hall{0, HostileText::plain(), {}}).ok);
        DiningTable table;
        table.code = typed;
        table.hall = typed.trimmed();
        table.seats = "4";
        table.note = typed;
        QVERIFY(DiningTables::save(table));
        HostileText::checkStored(env, "t_czInfo", {"F_CZcode", "F_CTname", "F_mem"}, typed);
        // The table's four seats count only toward its own hall; the plain hall stays at 0.
        QCOMPARE(env.value("select F_num from t_ctInfo where F_name = ?", {typed.trimmed()}).toInt(), 4);
        QCOMPARE(env.value("select F_num from t_ctInfo where F_name = ?", {HostileText::plain()}).toInt(), 0);

        CodeListChanges changes;
        changes.added << CodeEntry{QVariant(), typed, typed};
        QVERIFY(CodeLists::write(changes).ok);
        const QList<CodeEntry> entries = CodeLists::entries(typed).valueOr({});
        QCOMPARE(entries.size(), 1);
        QVERIFY(HostileText::storedAsTyped(entries.first().name, typed));
        QCOMPARE(CodeLists::names(typed).valueOr({}), QStringList{HostileText::storedForm(typed)});
        // The non-empty fallback makes sure a failed call cannot pass as an empty result.
        QVERIFY(CodeLists::names(HostileText::plain()).valueOr({"x"}).isEmpty());
    }

    // The catalogue's search box and kind box, the employee list's search by name and by note.
    void searchBoxesFindOnlyTheText_data() { HostileText::addRows(true); }
    // Seeds one goods row and one employee row holding the trimmed text, plus decoy rows with
    // plain text. Each search must return only the matching row.
    void searchBoxesFindOnlyTheText()
    {
        QFETCH(QString, typed);
        const QString stored = typed.trimmed(); // as the editors store it
        TestEnv env;
        env.loginAs();
        QVERIFY(env.exec("insert into t_Goods(F_code,F_name,F_type,F_address,F_mem) values('H1',?,?,'',''),"
                         "('P1',?,?,?,'')",
                         {stored, stored, HostileText::plain(), HostileText::plain(), HostileText::plain()}));
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Mem,F_Flag) values('E1',?,?,0),('E2',?,?,0)",
                         {stored, stored, HostileText::plain(), HostileText::plain()}));
        {
            TfrmGoodSet list;
            list.show();
            HostileText::enter(list.edtQryCode, typed);
            QCOMPARE(HostileText::gridColumn(list.grid(), "F_code"), QStringList{"H1"});
            list.edtQryCode->clear();
            HostileText::enter(list.cbbType, typed);
            // The kind box takes effect only at the next run, started with F8.
            QTest::keyClick(list.grid(), Qt::Key_F8);
            QCOMPARE(HostileText::gridColumn(list.grid(), "F_code"), QStringList{"H1"});
        }
        TfrmEmpMan list;
        list.show();
        for (int type : {1, 5}) { // name, note: found anywhere in the text
            list.ComboBox1->setCurrentIndex(type);
            HostileText::enter(list.Edit1, typed);
            clickButton(&list, "bbQuery");
            QCOMPARE(HostileText::gridColumn(list.DBGridEh1, "F_Code"), QStringList{"E1"});
        }
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // The catalogue editor, the employee editor and the hall editor store what was typed.
    void editorsSaveTheText_data() { HostileText::addRows(true); }
    // Enters the text into every box of the three editors and saves. held records what each box
    // actually holds, and the stored value is compared with that.
    void editorsSaveTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        {
            TfrmGoodSet list;
            list.show();
            TfrmGoodEdit dlg(&list, TfrmGoodEdit::AddMode);
            dlg.show();
            QStringList held;
            for (QWidget* box : QList<QWidget*>{dlg.edtCode, dlg.edtName, dlg.cbbType, dlg.edtSpec, dlg.edtAddress,
                                                dlg.cbbUnit, dlg.mmMem})
                held << HostileText::enter(box, typed);
            typeText(dlg.cePrice1, "12");
            typeText(dlg.cePrice2, "6");
            dlg.bbOk->click();
            QCOMPARE(env.prompts.texts(), QStringList{});
            QCOMPARE(env.count("t_Goods"), 1);
            const QStringList fields{"F_code", "F_name", "F_type", "F_spec", "F_address", "F_unit", "F_mem"};
            for (int i = 0; i < fields.size(); ++i)
                QVERIFY2(storedAsTyped(env.value("select " + fields[i] + " from t_Goods").toString(), held[i]),
                         qPrintable(fields[i]));
        }
        {
            TfrmEmpMan list;
            list.show();
            TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
            ed.show();
            QStringList held;
            // The employee code is typed only when the editor leaves the field editable.
            if (!ed.edtcode->isReadOnly())
                HostileText::enter(ed.edtcode, typed);
            for (QWidget* box : QList<QWidget*>{ed.edtName, ed.cbbsex, ed.cbbdept, ed.cbbduty, ed.edtphone,
                                                ed.edtAddress, ed.Mem})
                held << HostileText::enter(box, typed);
            clickButton(&ed, "bbOk");
            QCOMPARE(env.prompts.texts(), QStringList{});
            QCOMPARE(env.count("t_employee"), 1);
            const QStringList fields{"F_Name", "F_Sex", "F_Dept", "F_Duty", "F_Phone", "F_Address", "F_Mem"};
            for (int i = 0; i < fields.size(); ++i)
                QVERIFY2(storedAsTyped(env.value("select " + fields[i] + " from t_employee").toString(), held[i]),
                         qPrintable(fields[i]));
        }
        TfrmFangTaiSet screen;
        screen.show();
        TfrmFangTaiEdit hall(&screen, TfrmFangTaiEdit::AddMode);
        hall.show();
        const QString name = HostileText::enter(hall.edtName, typed);
        const QString note = HostileText::enter(hall.Mem, typed);
        clickButton(&hall, "bbOK");
        QCOMPARE(env.prompts.texts(), QStringList{});
        // The hall name must be stored trimmed; its note is compared through storedAsTyped.
        QCOMPARE(env.value("select F_name from t_ctInfo").toString(), name.trimmed());
        QVERIFY(storedAsTyped(env.value("select F_mem from t_ctInfo").toString(), note));
    }
};
HEWU_TEST(TestHostileReference)
#include "test_hostilereference.moc"
