#include "admin/dlgzhixingsql.h"
#include "admin/services/enterprise.h"
#include "admin/userinfo.h"
#include "data/session.h"
#include "testenv.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class TestUserInfo : public QObject {
    Q_OBJECT
private slots:
    // Shown with the stored record; saved trimmed into every row; the company name follows.
    void editAndSave()
    {
        TestEnv env;
        env.loginAs("admin");
        env.exec("insert into SysInfo(F_Code,F_YG) values('second row',1)");
        TFrmUserInfo w;
        QCOMPARE(w.edtCode->text(), QStringLiteral("禾梧餐厅"));
        w.BitBtn1->click(); // 重填
        QVERIFY(w.edtCode->text().isEmpty());
        w.BitBtn3->click(); // 修改: loads again
        QCOMPARE(w.edtCode->text(), QStringLiteral("禾梧餐厅"));
        w.edtCode->clear();
        typeText(w.edtCode, QStringLiteral(" 新'名称 "));
        typeText(w.edtEmail, "boss@x.com");
        w.Mem->setPlainText(QStringLiteral("  老字号  "));
        w.BitBtn2->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("当前更改成功！")});
        QCOMPARE(env.count("SysInfo", "F_Code = ?", {QStringLiteral("新'名称")}), 2);
        QCOMPARE(env.value("select F_Mem from SysInfo").toString(), QStringLiteral("老字号"));
        QCOMPARE(Login().CompanyName, QStringLiteral("新'名称"));
    }

    void email_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("plausible");
        QTest::newRow("x.com") << "a@x.com" << true;
        QTest::newRow("b.cn") << "a@b.cn" << false;
        QTest::newRow("longer domain") << "a_b-c.d@mail.163.com" << true;
        QTest::newRow("no full stop after @") << "a@localhost" << false;
        QTest::newRow("two full stops") << "a..b@x.com" << false;
        QTest::newRow("two full stops after @") << "a@x..com" << false;
        QTest::newRow("chinese") << QStringLiteral("王@x.com") << false;
        QTest::newRow("nothing before @") << "@x.com" << false;
        QTest::newRow("no @") << "ax.com" << false;
        QTest::newRow("blank inside") << "a b@x.com" << false;
    }

    // The e-mail field opens the mail program only for a plausible address.
    void email()
    {
        QFETCH(QString, address);
        QFETCH(bool, plausible);
        QCOMPARE(Enterprise::isPlausibleEmail(address), plausible);
        TestEnv env;
        TFrmUserInfo w;
        w.show();
        w.edtEmail->setText(" " + address + " ");
        QTest::mouseDClick(w.edtEmail, Qt::LeftButton);
        QCOMPARE(env.prompts.opened, plausible ? QStringList{"mailto:" + address + "?subject"} : QStringList{});
    }

    void homePage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("without scheme") << " www.hewu.cn " << "http://www.hewu.cn";
        QTest::newRow("with http") << "http://hewu.cn" << "http://hewu.cn";
        QTest::newRow("with https") << "HTTPS://hewu.cn/a" << "HTTPS://hewu.cn/a";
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
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("serverResult"); // the first line of the server's message
        const QString done = QStringLiteral("语句执行成功！");
        QTest::newRow("delete from LogRec") << "delete from LogRec" << done << done;
        QTest::newRow("error") << "delete from NoSuchTable" << "no such table: NoSuchTable"
                               << "ERROR:  relation \"nosuchtable\" does not exist";
        QTest::newRow("blank") << "   \n" << "" << "";
    }

    // The console runs the statement and shows success or the database's own error text.
    void console()
    {
        QFETCH(QString, statement);
        QFETCH(QString, result);
        QFETCH(QString, serverResult);
        if (TestEnv::onServer())
            result = serverResult;
        TestEnv env;
        env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('a','b','2024-01-01 00:00:00')");
        TDlgZhiXingSQL w;
        w.Memo1->setPlainText(statement);
        w.BitBtn2->click();
        QCOMPARE(w.Memo2->toPlainText().section('\n', 0, 0), result);
        QCOMPARE(env.count("LogRec"), statement == "delete from LogRec" ? 0 : 1);
        QVERIFY(env.prompts.messages.isEmpty());
    }
};

HEWU_TEST(TestUserInfo)
#include "test_userinfo.moc"
