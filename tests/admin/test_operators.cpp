/*
 * Drives the operator list, the operator editor and the change-password dialog as a user would,
 * against the database each TestEnv provides. Each test checks what lands in OperList and
 * OperLimit and which prompts were raised. The helpers tick permissions in the editor, read an
 * operator's granted permissions in stored order, and make a named operator the list's current
 * row. Editor tests register a whenShown callback before clicking the list button that opens the
 * editor, so the callback types and clicks inside the editor. The checks after that click then see
 * what the editor saved. The login check is tested directly through Operators::authenticate.
 */
#include "admin/limitgl.h"
#include "admin/modpass.h"
#include "admin/opergl.h"
#include "admin/services/operators.h"
#include "data/helperlib.h"
#include "data/session.h"
#include "testenv.h"
#include "widgets/datagrid.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Sets every item, not only the named ones, so permissions loaded for an edited operator do not
// stay ticked.
void tick(TFrmLimitGl* e, const QStringList& names)
{
    for (int i = 0; i < e->clbOperLimt->count(); ++i)
        e->clbOperLimt->item(i)->setCheckState(names.contains(e->clbOperLimt->item(i)->text()) ? Qt::Checked
                                                                                                : Qt::Unchecked);
}

// Reads the permission rows one by one in F_ID order, up to eight, matching the editor's eight
// permissions; an offset past the last row gives an invalid value and is skipped. With two rows,
// offsets 0 and 1 give names and offsets 2 to 7 add nothing.
QStringList grantedTo(const TestEnv& env, const QString& name)
{
    QStringList out;
    for (int i = 0; i < 8; ++i) {
        const QVariant v = env.value("select F_lmtName from OperLimit where F_OperName = ? order by F_ID limit 1 offset ?",
                                     {name, i});
        if (v.isValid())
            out << v.toString();
    }
    return out;
}

// Compares F_Name exactly; if several rows match, the last becomes current, and if none match the
// current record is left as it was.
void selectOperator(TfrmOperGl& list, const QString& name)
{
    for (int r = 0; r < list.DBGridEh1->recordCount(); ++r)
        if (list.DBGridEh1->value(r, "F_Name").toString() == name)
            list.DBGridEh1->setCurrentRecord(r);
}
}

class TestOperators : public QObject {
    Q_OBJECT
private slots:
    // A new operator with a password and two permissions, typed as a user does; the editor
    // stays open for the next one.
    // The login check: the name as the database compares names, the password exactly.
    void authenticate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("check");
        using C = Operators::LoginCheck;
        // One operator, clerk, is seeded with Pw'1; each row checks the result for one name and
        // password pair.
        QTest::newRow("right password") << "clerk" << "Pw'1" << int(C::Accepted);
        QTest::newRow("name in other case") << "CLERK" << "Pw'1" << int(C::Accepted);
        QTest::newRow("password in other case") << "clerk" << "pw'1" << int(C::WrongPassword);
        QTest::newRow("empty password") << "clerk" << "" << int(C::WrongPassword);
        QTest::newRow("no such operator") << "nobody" << "Pw'1" << int(C::NoOperator);
        // A name built from quotes must be treated as an ordinary name that matches no one.
        QTest::newRow("typed quote") << "x' or '1'='1" << "" << int(C::NoOperator);
    }
    void authenticate()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, check);
        TestEnv env;
        // The password is stored through SavePass, so the check runs against the saved form and
        // not the plain text.
        QVERIFY(env.exec("insert into OperList(F_Name,F_PassWord,F_flag) values('clerk',?,0)", {SavePass("Pw'1")}));
        const SqlValue<Operators::LoginCheck> result = Operators::authenticate(name, password);
        QVERIFY(result.found());
        QCOMPARE(int(*result.value), check);
        QVERIFY(Operators::names().valueOr({}).contains("clerk"));
        // A list that cannot be read is a failure, never "no such operator".
        QVERIFY(env.exec("alter table OperList rename to OperGone"));
        QVERIFY(!Operators::authenticate(name, password).ok);
        QVERIFY(env.exec("alter table OperGone rename to OperList"));
    }

    void addOperator()
    {
        TestEnv env;
        TfrmOperGl list;
        whenShown<TFrmLimitGl>([](TFrmLimitGl* e) {
            QVERIFY(e->isNew());
            QCOMPARE(e->clbOperLimt->count(), 8);
            QCOMPARE(e->clbOperLimt->item(0)->text(), QStringLiteral("餐桌预订"));
            // The name has blanks around it, and the operator is later found under the trimmed
            // name; the password's inner blank is kept, since CheckPass is given "a B".
            typeText(e->edtName, QStringLiteral("  收银员小王 "));
            typeText(e->edtPassWord, "a B");
            typeText(e->edtRepPass, "a B");
            e->Mem1->setPlainText(QStringLiteral("前台"));
            tick(e, {QStringLiteral("餐桌预订"), QStringLiteral("顾客结单")});
            e->BitBtn1->click();
            QVERIFY(e->isVisible()); // ready for the next operator
            QVERIFY(e->edtName->text().isEmpty());
            QVERIFY(e->tickedPermissions().isEmpty());
            // After BitBtn2 closes the editor, the test checks what the first save wrote.
            e->BitBtn2->click();
        });
        list.Button1->click();
        const QString stored = env.value("select F_PassWord from OperList where F_Name = ?", {QStringLiteral("收银员小王")}).toString();
        // The password is stored as an argon2id string, never as typed.
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(CheckPass(stored, "a B"));
        // Granted names come back in F_ID order, which here matches the order in the editor's
        // list.
        QCOMPARE(grantedTo(env, QStringLiteral("收银员小王")), (QStringList{QStringLiteral("餐桌预订"), QStringLiteral("顾客结单")}));
        // The list is reloaded and the new operator becomes its current row.
        QCOMPARE(list.DBGridEh1->value("F_Name").toString(), QStringLiteral("收银员小王"));
        QCOMPARE(list.DBMemo1->toPlainText(), QStringLiteral("前台"));
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        // A name of blanks only counts as empty; the repeat in the second row differs only by a
        // trailing blank, which is enough to refuse.
        QTest::newRow("blank name") << "   " << "" << "" << QStringLiteral("操作员名称不能为空！");
        QTest::newRow("passwords differ") << "li" << "abc" << "abc " << QStringLiteral("验正码不正确，请重新确认输入！");
        QTest::newRow("name of another") << "wang" << "" << "" << QStringLiteral("操作员名称重复，请重新输入！");
        // The seeded administrator is stored as admin, so ADMIN collides with it despite the case.
        QTest::newRow("the administrator in capitals") << "ADMIN" << "" << "" << QStringLiteral("操作员名称重复，请重新输入！");
    }

    // Refused saves say why, keep the editor open and write nothing.
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        TestEnv env;
        // wang is seeded so the "name of another" row collides with it.
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('wang','',0,0,'')");
        const int before = env.count("OperList");
        TfrmOperGl list;
        TFrmLimitGl e(&list, 0);
        e.edtName->setText(name);
        e.edtPassWord->setText(password);
        e.edtRepPass->setText(repeat);
        e.save();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.messages.first().kind, 0);
        QCOMPARE(env.count("OperList"), before);
        // The name field keeps exactly what was typed, blanks included, so the user can correct
        // it.
        QCOMPARE(e.edtName->text(), name);
    }

    // An edited operator keeps its own name and the values the editor carries through; a
    // rename writes the permissions under the new name and leaves the old rows.
    void editAndRename()
    {
        // F_clFlag and F_carS are set to values the editor does not show; the assertions after the
        // save prove they are carried through.
        TestEnv env;
        env.exec("insert into OperList(F_Name,F_Mem,F_PassWord,F_flag,F_clFlag,F_carS) values('li','x',?,0,1,'总店')",
                 {SavePass("pw")});
        env.exec("insert into OperLimit(F_OperName,F_lmtName) values('li',?)", {QStringLiteral("会员充值")});
        TfrmOperGl list;
        selectOperator(list, "li");
        whenShown<TFrmLimitGl>([](TFrmLimitGl* e) {
            QCOMPARE(e->edtName->text(), QString("li"));
            QCOMPARE(e->tickedPermissions(), QStringList{QStringLiteral("会员充值")});
            e->BitBtn1->click(); // own name unchanged: allowed
            // After an edit the editor closes, unlike after a new operator.
            QVERIFY(!e->isVisible());
        });
        list.Button2->click();
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.value("select F_carS from OperList where F_Name = 'li'").toString(), QStringLiteral("总店"));
        QCOMPARE(env.value("select F_clFlag from OperList where F_Name = 'li'").toInt(), 1);

        selectOperator(list, "li");
        whenShown<TFrmLimitGl>([](TFrmLimitGl* e) {
            e->edtName->setText("lily");
            tick(e, {QStringLiteral("餐桌开单")});
            e->BitBtn1->click();
        });
        list.Button2->click();
        // The rename replaces the row for li, but its OperLimit row stays under the old name while
        // the new permissions go under lily.
        QCOMPARE(env.count("OperList", "F_Name = 'li'"), 0);
        QCOMPARE(grantedTo(env, "lily"), QStringList{QStringLiteral("餐桌开单")});
        QCOMPARE(grantedTo(env, "li"), QStringList{QStringLiteral("会员充值")});
        QCOMPARE(list.DBGridEh1->value("F_Name").toString(), QString("lily"));
    }

    void editPassword_data()
    {
        QTest::addColumn<QString>("typed");     // into both password fields
        QTest::addColumn<bool>("emptyOnPurpose"); // "设为空密码" ticked
        QTest::addColumn<QString>("expected");  // the password afterwards
        QTest::newRow("fields left empty keep it") << "" << false << "pw";
        QTest::newRow("a new one") << "new pw" << false << "new pw";
        QTest::newRow("empty on purpose") << "" << true << "";
        // Ticking after typing clears what was typed, so the empty password wins.
        QTest::newRow("ticked after typing") << "typed" << true << "";
    }

    // Editing never shows the stored password: the fields start empty beside the hint, leaving
    // them empty keeps the password, and the empty password is set only on purpose.
    void editPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, emptyOnPurpose);
        QFETCH(QString, expected);
        TestEnv env;
        // The stored string is kept, so a password left alone can be told apart from one saved
        // again with the same text.
        const QString before = SavePass("pw");
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('li',?,0,0,'')", {before});
        TfrmOperGl list;
        selectOperator(list, "li");
        whenShown<TFrmLimitGl>([&](TFrmLimitGl* e) {
            QVERIFY(e->edtPassWord->text().isEmpty());
            QVERIFY(e->edtRepPass->text().isEmpty());
            QVERIFY(e->lblPassHint->isVisible());
            QCOMPARE(e->lblPassHint->text(), QStringLiteral("不修改密码请留空"));
            QVERIFY(e->cbEmptyPass->isVisible());
            typeText(e->edtPassWord, typed);
            typeText(e->edtRepPass, typed);
            if (emptyOnPurpose) {
                // The box disables the password field and empties it.
                e->cbEmptyPass->click();
                QVERIFY(!e->edtPassWord->isEnabled());
                QVERIFY(e->edtPassWord->text().isEmpty());
            }
            e->BitBtn1->click();
        });
        list.Button2->click();
        QVERIFY(env.prompts.messages.isEmpty());
        const QString after = env.value("select F_PassWord from OperList where F_Name = 'li'").toString();
        QVERIFY(CheckPass(after, expected));
        // The stored string stays identical only when nothing was typed and the box was left
        // unticked; any other case writes a new string.
        QCOMPARE(after == before, typed.isEmpty() && !emptyOnPurpose);
    }

    // A new operator has no stored password to keep: no hint, no "empty on purpose" box.
    void newOperatorHasNoKeepHint()
    {
        TestEnv env;
        TfrmOperGl list;
        TFrmLimitGl e(&list, 0);
        // The editor must be shown, or isVisible is false for every child and the checks would
        // prove nothing.
        e.show();
        QVERIFY(!e.lblPassHint->isVisible());
        QVERIFY(!e.cbEmptyPass->isVisible());
    }

    void administratorProtected_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("admin") << "admin";
        // Blanks and a different case must still be recognized as the administrator.
        QTest::newRow("Admin with blanks") << " Admin ";
    }

    // The administrator cannot be edited or deleted, however its name is written.
    void administratorProtected()
    {
        QFETCH(QString, name);
        TestEnv env;
        // The seeded admin row is renamed to the row's spelling, so the protection must see
        // through case and blanks.
        env.exec("update OperList set F_Name = ? where F_Name = 'admin'", {name});
        TfrmOperGl list;
        selectOperator(list, name);
        // Edit is tried first, then delete; each is refused with its own prompt, in that order.
        list.Button2->click();
        list.Button3->click();
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("此用户为系统默认用户，不能修改和编辑！"),
                                                  QStringLiteral("此用户为系统默认用户，不能删除！")}));
        QCOMPARE(env.prompts.messages[1].kind, 3);
        // The row count is unchanged at one, so the delete was refused.
        QCOMPARE(env.count("OperList"), 1);
    }

    // Deleting asks first; the operator's permission rows stay until the name is saved again.
    void deleteOperator()
    {
        TestEnv env;
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('zhao','',0,0,'')");
        env.exec("insert into OperLimit(F_OperName,F_lmtName) values('zhao',?)", {QStringLiteral("餐桌预订")});
        TfrmOperGl list;
        selectOperator(list, "zhao");
        // The first confirmation takes the queued answer and the row stays; the second, with
        // nothing queued, goes ahead.
        env.prompts.answers << 2;
        list.Button3->click();
        QCOMPARE(env.count("OperList", "F_Name = 'zhao'"), 1);
        list.Button3->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要删除当前操作员 \"zhao\" 吗？"));
        QCOMPARE(env.count("OperList", "F_Name = 'zhao'"), 0);
        // Deleting leaves the permission rows, so a later operator saved under the same name could
        // find them.
        QCOMPARE(env.count("OperLimit", "F_OperName = 'zhao'"), 1);
        QCOMPARE(list.DBGridEh1->recordCount(), 1);
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("oldPass");
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("oldForm"); // "old" stored as an earlier version did
        // New and repeat differ only by blanks at opposite ends and are accepted, yet the password
        // stored is the new one as typed, leading blank included.
        QTest::newRow("changed") << "old" << " new" << "new " << QStringLiteral("更改口令成功！") << " new" << false;
        QTest::newRow("changed from the old form") << "old" << "new" << "new" << QStringLiteral("更改口令成功！") << "new" << true;
        QTest::newRow("empty new password") << "old" << "" << "" << QStringLiteral("更改口令成功！") << "" << false;
        // The old password is compared exactly: a change of case, or a trailing blank against the
        // old stored form, is refused.
        QTest::newRow("wrong old") << "Old" << "x" << "x" << QStringLiteral("旧口令输入错误，不能更改！") << "old" << false;
        QTest::newRow("wrong old, old form") << "old " << "x" << "x" << QStringLiteral("旧口令输入错误，不能更改！") << "old" << true;
        QTest::newRow("repetition differs") << "old" << "x" << "y" << QStringLiteral("新口令错误，不能更改！") << "old" << false;
    }

    void changePassword()
    {
        QFETCH(QString, oldPass);
        QFETCH(QString, newPass);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QFETCH(bool, oldForm);
        TestEnv env;
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('qian',?,0,0,'')",
                 {oldForm ? oldStoredPassword("old") : SavePass("old")});
        // qian becomes the current operator, whose name the dialog's label shows.
        env.loginAs("qian");
        TfrmModPass dialog;
        QCOMPARE(dialog.Label1->text(), QStringLiteral("当前操作员：qian "));
        dialog.show();
        typeText(dialog.edtOldPass, oldPass);
        typeText(dialog.edtNewPass, newPass);
        typeText(dialog.edtAdjustPass, repeat);
        dialog.BitBtn1->click();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        // The dialog closes after every outcome, refusals included.
        QVERIFY(!dialog.isVisible());
        // After a refusal the stored password must still check as old.
        QVERIFY(CheckPass(env.value("select F_PassWord from OperList where F_Name = 'qian'").toString(), stored));
    }
};

HEWU_TEST(TestOperators)
#include "test_operators.moc"
