/*
 * Tests the enterprise information screen and the SQL console dialog against a test database.
 * editAndSave drives the form's refill, modify and save buttons, then checks the stored SysInfo
 * rows and the session's company name. The email and homePage cases are data driven: a
 * double-click in the field hands an address to the desktop, and env.prompts.opened records which
 * one, or nothing. console runs a statement through the dialog and reads the two-line result it
 * writes into Memo2. Each case creates its TestEnv before the widget under test.
 */
#include "admin/dlgzhixingsql.h"
#include "admin/services/enterprise.h"
#include "admin/userinfo.h"
#include "data/session.h"
#include "testenv.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Each slot builds its own environment, so no database state is carried from one case to the next.
class TestUserInfo : public QObject {
    Q_OBJECT
private slots:
    // Shown with the stored record; saved trimmed into every row; the company name follows.
    void editAndSave()
    {
        TestEnv env;
        env.loginAs("admin");
        // A second SysInfo row makes the save prove it updates every row: the count of 2 at the
        // end includes this one.
        env.exec("insert into SysInfo(F_Code,F_YG) values('second row',1)");
        TFrmUserInfo w;
        // On opening, the form already shows the stored company code without any button being
        // pressed.
        QCOMPARE(w.edtCode->text(), QStringLiteral("禾梧餐厅"));
        w.BitBtn1->click(); // 重填
        QVERIFY(w.edtCode->text().isEmpty());
        w.BitBtn3->click(); // 修改: loads again
        QCOMPARE(w.edtCode->text(), QStringLiteral("禾梧餐厅"));
        w.edtCode->clear();
        // The value has blanks on both sides and an apostrophe: it must be stored trimmed and with
        // the apostrophe intact.
        typeText(w.edtCode, QStringLiteral(" 新'名称 "));
        typeText(w.edtEmail, "boss@x.com");
        w.Mem->setPlainText(QStringLiteral("  老字号  "));
        w.BitBtn2->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("当前更改成功！")});
        // The bound parameter matches the trimmed text exactly, so a value saved with its blanks
        // would count 0 here.
        QCOMPARE(env.count("SysInfo", "F_Code = ?", {QStringLiteral("新'名称")}), 2);
        // The memo is trimmed on save just as the line edit is.
        QCOMPARE(env.value("select F_Mem from SysInfo").toString(), QStringLiteral("老字号"));
        // The session's company name changes at once, with no new login.
        QCOMPARE(Login().CompanyName, QStringLiteral("新'名称"));
    }

    // Each row pairs an address with the mailto URL the double-click must open, including the
    // "?subject" that follows it; an empty URL means the address is refused.
    void email_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // "" when the address is refused
        QTest::newRow("x.com") << "a@x.com" << "mailto:a@x.com?subject";
        QTest::newRow("two-letter top-level domain") << "boss@hewu.cn" << "mailto:boss@hewu.cn?subject";
        QTest::newRow("b.cn") << "a@b.cn" << "mailto:a@b.cn?subject";
        QTest::newRow("longer domain") << "a_b-c.d@mail.163.com" << "mailto:a_b-c.d@mail.163.com?subject";
        QTest::newRow("plus and digits") << "Sales+2024@Hewu-Food.com.cn" << "mailto:Sales+2024@Hewu-Food.com.cn?subject";
        // Percent, ampersand and question mark are escaped as %25, %26 and %3F, so they cannot end
        // the address part of the URL early.
        QTest::newRow("url characters escaped") << "a%b&c?d@x.com" << "mailto:a%25b%26c%3Fd@x.com?subject";
        // The refusals below cover these rules: a top-level domain of two or more letters, a full
        // stop after the @, no leading, trailing or doubled full stops or one beside the @, no
        // hyphen at either end of a label, ASCII only, exactly one @ with text before it, and no
        // blanks.
        QTest::newRow("one-letter top-level domain") << "a@x.c" << "";
        QTest::newRow("digits as top-level domain") << "a@x.123" << "";
        QTest::newRow("no full stop after @") << "a@localhost" << "";
        QTest::newRow("two full stops") << "a..b@x.com" << "";
        QTest::newRow("two full stops after @") << "a@x..com" << "";
        QTest::newRow("full stop first") << ".a@x.com" << "";
        QTest::newRow("full stop before @") << "a.@x.com" << "";
        QTest::newRow("full stop at the end") << "a@x.com." << "";
        QTest::newRow("hyphen starts a label") << "a@-x.com" << "";
        QTest::newRow("hyphen ends a label") << "a@x-.com" << "";
        QTest::newRow("chinese") << QStringLiteral("王@x.com") << "";
        QTest::newRow("nothing before @") << "@x.com" << "";
        QTest::newRow("two @") << "a@b@x.com" << "";
        QTest::newRow("no @") << "ax.com" << "";
        QTest::newRow("blank inside") << "a b@x.com" << "";
    }

    // The e-mail field opens the mail program only for a valid address.
    void email()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // The validator is checked on its own first, so a failure here points at it rather than at
        // the widget.
        QCOMPARE(Enterprise::isValidEmail(address), !opened.isEmpty());
        TestEnv env;
        TFrmUserInfo w;
        w.show();
        // Blanks around the address must be trimmed before it is validated and opened.
        w.edtEmail->setText(" " + address + " ");
        QTest::mouseDClick(w.edtEmail, Qt::LeftButton);
        QCOMPARE(env.prompts.opened, opened.isEmpty() ? QStringList{} : QStringList{opened});
    }

    void homePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("without scheme") << " www.hewu.cn " << "http://www.hewu.cn";
        QTest::newRow("with http") << "http://hewu.cn" << "http://hewu.cn";
        QTest::newRow("with https") << "HTTPS://hewu.cn/a" << "HTTPS://hewu.cn/a";
        // Text made only of blanks opens nothing.
        QTest::newRow("blank") << "  " << "";
    }

    void homePage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        TestEnv env;
        TFrmUserInfo w;
        w.show();
        w.edtHomepage->setText(typed);
        QTest::mouseDClick(w.edtHomepage, Qt::LeftButton);
        QCOMPARE(env.prompts.opened, opened.isEmpty() ? QStringList{} : QStringList{opened});
    }

    void console_data()
    {
        QTest::addColumn<QString>("statement");
        // The first line is compared exactly; the second depends on the backend that runs the
        // tests.
        QTest::addColumn<QString>("result");       // the first line: the system's own words
        QTest::addColumn<QString>("engine");       // the second line: the database's own text
        QTest::addColumn<QString>("serverEngine"); // its first line on the server
        const QString done = QStringLiteral("语句执行成功！");
        QTest::newRow("delete from LogRec") << "delete from LogRec" << done << "" << "";
        QTest::newRow("error") << "delete from NoSuchTable" << QStringLiteral("语句执行失败！")
                               << "no such table: NoSuchTable" << "ERROR:  relation \"nosuchtable\" does not exist";
        // A statement of only blanks and a newline leaves both lines empty and runs nothing.
        QTest::newRow("blank") << "   \n" << "" << "" << "";
    }

    // The console runs the statement and shows success, or its failure followed by the
    // database's own error text.
    void console()
    {
        QFETCH(QString, statement);
        QFETCH(QString, result);
        QFETCH(QString, engine);
        QFETCH(QString, serverEngine);
        // The server reports errors in its own words, so its expected second line replaces the
        // file database's.
        if (TestEnv::onServer())
            engine = serverEngine;
        TestEnv env;
        // One log row gives the delete something to remove: it is gone after the first row's
        // statement and still there after the failing and the blank ones.
        env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('a','b','2024-01-01 00:00:00')");
        TDlgZhiXingSQL w;
        w.Memo1->setPlainText(statement);
        w.BitBtn2->click();
        // section() splits on newlines: index 0 is the result, index 1 the engine's text.
        QCOMPARE(w.Memo2->toPlainText().section('\n', 0, 0), result);
        QCOMPARE(w.Memo2->toPlainText().section('\n', 1, 1), engine);
        QCOMPARE(env.count("LogRec"), statement == "delete from LogRec" ? 0 : 1);
        // Neither success nor failure opens a message box; the result appears only in Memo2.
        QVERIFY(env.prompts.messages.isEmpty());
    }
};

HEWU_TEST(TestUserInfo)
#include "test_userinfo.moc"
