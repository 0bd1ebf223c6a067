// Typed texts of every kind through the administration: operators, the enterprise record, the
// work log's filters and the import's cells are stored and matched as typed.
#include "admin/services/enterprise.h"
#include "admin/services/importer.h"
#include "admin/services/operators.h"
#include "admin/services/worklog.h"
#include "hostiletexts.h"
#include "testenv.h"
#include <QSqlQueryModel>
#include <QTest>

using HostileText::storedAsTyped;

// Each row from HostileText::addRows supplies one typed text, and every service must give it back
// unchanged or as storedAsTyped accepts it.
class TestHostileAdmin : public QObject {
    Q_OBJECT
private slots:
    void servicesKeepTheText_data() { HostileText::addRows(); }
    void servicesKeepTheText()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();

        Operator op;
        // Name and memo get the same text, so checkStored can compare both columns against one
        // value.
        op.name = op.mem = typed;
        op.password = typed;
        // A save needs a permission to grant; taking the first offered one gives granted() a
        // single known answer.
        const QList<OfferedPermission> offered = Operators::offered().valueOr({});
        QVERIFY(!offered.isEmpty());
        QVERIFY(Operators::save(op, {offered.first().name}));
        HostileText::checkStored(env, "OperList", {"F_Name", "F_Mem"}, typed);
        // The lookup uses the trimmed text, so a name typed with surrounding blanks must be found
        // under its trimmed form.
        QCOMPARE(Operators::granted(typed.trimmed()).valueOr({}), QStringList{offered.first().name});
        // Saving the same operator again must be reported as a duplicate instead of adding a
        // second row.
        QVERIFY(Operators::save(op, {}).duplicate);
        // The old password is the text itself, so Changed shows it was kept exactly, blanks and
        // all.
        QCOMPARE(Operators::changePassword(typed.trimmed(), typed, HostileText::plain(), HostileText::plain()).valueOr({}),
                 Operators::PasswordChange::Changed);

        EnterpriseInfo info;
        // Every enterprise field gets the text, so that after a reload each one can be checked on
        // its own.
        info.code = info.name = info.manager = info.phone = info.handPhone = info.homepage = info.email = info.enroler =
            info.mem = typed;
        QVERIFY(Enterprise::save(info));
        const EnterpriseInfo back = Enterprise::load().valueOr({});
        for (const QString& v : {back.code, back.name, back.manager, back.phone, back.handPhone, back.homepage, back.email,
                                 back.enroler, back.mem})
            QVERIFY(storedAsTyped(v, typed));

        // The log is emptied so the row count below depends only on the two rows inserted next.
        QVERIFY(env.exec("delete from LogRec"));
        // Only the first row holds the text; the plain row must never match, so the filter finds
        // one row, or none where likeCanFind says LIKE cannot find such a text.
        QVERIFY(env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate,F_OperTime) values(?,'x','2024-03-05','10:00:00'),"
                         "(?,'y','2024-03-05','11:00:00')",
                         {typed, HostileText::plain()}));
        QVERIFY(env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_banCI,F_JBemp) values('2024-03-05 08:00:00',"
                         "'2024-03-05 16:00:00',?,?),('2024-03-05 16:00:00','2024-03-05 23:00:00',?,?)",
                         {typed.trimmed(), typed.trimmed(), HostileText::plain(), HostileText::plain()}));
        QSqlQueryModel model;
        WorkLog::LogFilter log;
        log.operatorName = typed;
        QVERIFY(WorkLog::openLog(&model, log));
        QCOMPARE(model.rowCount(), int(HostileText::likeCanFind(typed)));
        // Pass 0 filters by employee and pass 1 by shift; both must hit only the first shift row,
        // which holds the trimmed text in both columns.
        for (int field = 0; field < 2; ++field) {
            WorkLog::ShiftFilter shifts;
            (field == 0 ? shifts.employee : shifts.shift) = typed;
            QVERIFY(WorkLog::openShifts(&model, shifts));
            QCOMPARE(model.rowCount(), int(HostileText::likeCanFind(typed)));
        }
    }

    // The import writes every cell it takes as text as it was in the sheet.
    void importKeepsTheCells_data() { HostileText::addRows(); }
    void importKeepsTheCells()
    {
        QFETCH(QString, typed);
        TestEnv env;
        env.loginAs();
        for (const QString table : {"t_employee", "t_CZinfo"}) {
            const QList<ImportMapping> mapping = Import::mapping(table).valueOr({});
            QVERIFY(!mapping.isEmpty());
            ImportRow row;
            row.sheetRow = 2;
            QStringList textColumns;
            for (const ImportMapping& m : mapping) {
                QVariant value;
                // Columns of numbers, dates and flags refuse such a text; they get a value they take.
                const bool text = Import::convert(table, m.column, typed, &value)
                                  && (value.toString() == typed || value.toString() == typed.trimmed());
                // The row has one value per mapping entry, in mapping order; columns that refuse
                // the text are left empty.
                row.values << (text ? typed : QString());
                if (text)
                    textColumns << m.column;
            }
            // The key column must hold the text, or the second write below could not show that the
            // key was matched as typed.
            QVERIFY2(textColumns.contains(Import::keyColumn(table), Qt::CaseInsensitive), qPrintable(table));
            const ImportOutcome done = Import::write(table, mapping, {row});
            QVERIFY2(done.kind == ImportOutcome::Written, qPrintable(table + ": " + done.status.error));
            HostileText::checkStored(env, table, textColumns, typed);
            // Writing the same row again must find it by its key and report Exists instead of a
            // second copy.
            QCOMPARE(Import::write(table, mapping, {row}).kind, ImportOutcome::Exists);
        }
    }
};
HEWU_TEST(TestHostileAdmin)
#include "test_hostileadmin.moc"
