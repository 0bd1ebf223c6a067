/*
 * Exercises the card operations of MemberCards (top-up, transfer, card change, loss, password
 * checks and card search) against a test database built by TestEnv and the member fixture. Each
 * test logs in, creates members and history rows through Fixture, then calls recompute or an
 * operation and reads balances, history rows and log rows back with env.value and env.count. The
 * three helpers fill the request structs field by field, so each call in a test reads as a plain
 * argument list. Throughout, a balance follows history: what top-ups and transfers added, minus
 * what settlements took from the card.
 */
#include "data/helperlib.h"
#include "data/database.h"
#include "data/money.h"
#include "memberfixture.h"
#include "members/services/membercards.h"
#include "testenv.h"
#include <QTest>

using namespace MemberCards;

namespace {
// paid is stored as what the customer paid and added as what the card receives. The expected
// balances in the tests below rise by added, not by paid.
CardResult topUpOf(int id, double paid, double added, const QString& memo = {})
{
    TopUp r;
    r.memberId = id;
    r.paid = paid;
    r.added = added;
    r.memo = memo;
    return topUp(r);
}

CardResult transferOf(int source, const QString& target, double amount)
{
    Transfer r;
    r.sourceId = source;
    r.targetCard = target;
    r.amount = amount;
    return transfer(r);
}

// p1 is the new password and p2 its confirmation; an empty newCard or passwords exercise the
// refusal paths.
CardResult changeOf(int id, const QString& oldPassword, const QString& card, const QString& p1, const QString& p2)
{
    CardChange r;
    r.memberId = id;
    r.oldPassword = oldPassword;
    r.newCard = card;
    r.newPassword = p1;
    r.confirmation = p2;
    return changeCard(r);
}
}

class TestMemberCards : public QObject {
    Q_OBJECT
private slots:
    // The balance is everything added minus everything paid from the card, whatever was stored.
    void balanceFollowsHistory()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "C1", "甲");
        env.exec("update t_member set F_beginJE = 12345, F_beginXF = 100, F_beginJF = 10 where F_ID = ?", {id});
        // Worked figures: the top-up adds 550, and only the card-paid settlement of 120.5 comes
        // off it, so the balance is 550 - 120.5 = 429.5 and the F_beginJE of 12345 plays no part.
        // Consumption adds both settlements to the opening 100, giving 250.5, and points give 10 +
        // 12 + 3 = 25.
        Fixture::topUp(env, "C1", 500, 550);
        Fixture::settlement(env, "C1", 120.5, 12, true);
        Fixture::settlement(env, "C1", 30, 3, false);
        // Settlements of another card, and of a guest with no card, must not reach this member's
        // figures.
        Fixture::settlement(env, "OTHER", 999, 99, true);
        Fixture::settlement(env, "", 777, 77, true); // a guest without card
        QVERIFY(recompute("c1")); // card numbers ignore letter case as the database does
        QCOMPARE(Fixture::balance(env, id), 429.5);
        QCOMPARE(env.value("select F_hyXF from t_member where F_ID = ?", {id}).toDouble(), 250.5);
        QCOMPARE(env.value("select F_hyJF from t_member where F_ID = ?", {id}).toDouble(), 25.0);
        // An empty card number addresses nobody, not every member without a card.
        const int noCard = Fixture::member(env, "", "无卡");
        env.exec("update t_member set F_beginJE = 5 where F_ID = ?", {noCard});
        // recompute("") must succeed and leave the card-less member's balance at its F_beginJE of
        // 5. The guest settlement of 777, also without a card, is not charged to it.
        QVERIFY(recompute(""));
        QCOMPARE(Fixture::balance(env, noCard), 5.0);
    }

    void balanceGoesNegativeThroughCardPayments()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "N1", "乙");
        Fixture::settlement(env, "N1", 80, 8, true);
        // A card settlement of 80 with no top-up recomputes to -80; nothing holds the balance at
        // zero.
        QVERIFY(recompute("N1"));
        QCOMPARE(Fixture::balance(env, id), -80.0);
    }

    // recompute runs inside the caller's transaction and is undone with it.
    void recomputeJoinsTheCallersTransaction()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "T1", "丙");
        // Fixture::topUp writes history only, and the stored balance stays 0 until a recompute.
        // That is why it reads 0, not 100, after the rollback.
        Fixture::topUp(env, "T1", 100, 100);
        {
            Transaction tx;
            Fixture::settlement(env, "T1", 40, 4, true);
            QVERIFY(recompute("T1"));
            // 100 topped up minus the 40 paid by card.
            QCOMPARE(Fixture::balance(env, id), 60.0);
        } // rolled back
        QCOMPARE(Fixture::balance(env, id), 0.0);
        QCOMPARE(env.count("t_jieZ"), 0);
        // A card operation inside an open transaction commits only with it.
        {
            Transaction tx;
            QVERIFY(topUpOf(id, 10, 10).ok());
            QVERIFY(tx.commit());
        }
        // topUp recomputes from the whole history: the fixture's 100 plus this 10 gives 110, kept
        // because the transaction committed.
        QCOMPARE(Fixture::balance(env, id), 110.0);
    }

    void topUpRecordsBothAmounts_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("added");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("balance");
        // Each run starts from a balance of 200 and expects 200 plus added, rounded to four
        // places: 0.12345 gives 200.1235, and 999999999999.9999 gives 1000000000199.9999.
        QTest::newRow("bonus on top") << 1000.0 << 1100.0 << true << 1300.0;
        QTest::newRow("negative correction") << -50.0 << -50.0 << true << 150.0;
        QTest::newRow("four decimals") << 0.12345 << 0.12345 << true << 200.1235;
        QTest::newRow("very large") << 999999999999.9999 << 999999999999.9999 << true << 1000000000199.9999;
        QTest::newRow("zero paid refused") << 0.0 << 100.0 << false << 200.0;
        // 0.00004 rounds to zero at four places, so the top-up is refused even though 10 would be
        // added.
        QTest::newRow("paid rounds to zero") << 0.00004 << 10.0 << false << 200.0;
    }
    void topUpRecordsBothAmounts()
    {
        QFETCH(double, paid);
        QFETCH(double, added);
        QFETCH(bool, ok);
        QFETCH(double, balance);
        TestEnv env;
        // The operator name and the memo below carry a quote and a percent sign, so the history
        // row shows they are stored as given.
        env.loginAs("收银员'小王");
        const int id = Fixture::member(env, "K1", "丁");
        Fixture::topUp(env, "K1", 200, 200);
        QVERIFY(recompute("K1"));
        const CardResult r = topUpOf(id, paid, added, QStringLiteral("现金'充值%"));
        QCOMPARE(r.ok(), ok);
        QCOMPARE(Fixture::balance(env, id), balance);
        // A refused top-up leaves the balance at 200 and only the fixture's history row.
        if (!ok) {
            QVERIFY(r.error == CardError::ZeroAmount);
            QCOMPARE(env.count("t_xuFeiRec"), 1);
            return;
        }
        QCOMPARE(r.balance, balance);
        // Both amounts are stored rounded by Money::round4: paid in F_JFprice and added in
        // F_YHprice, alongside the operator and the memo.
        QCOMPARE(env.count("t_xuFeiRec", "F_HYcode = 'K1' and F_JFprice = ? and F_YHprice = ? and F_OperName = ? "
                                         "and F_memo1 = ?",
                           {Money::round4(paid), Money::round4(added), QStringLiteral("收银员'小王"),
                            QStringLiteral("现金'充值%")}),
                 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("会员卡 \"K1\" 续费！")}), 1);
    }

    // A lost card takes no top-up, no card change and is no transfer source until it is found.
    void lostCardIsRefusedUntilFound()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "L1", "戊", "pw");
        Fixture::member(env, "L2", "己");
        Fixture::topUp(env, "L1", 100, 100);
        // setLost writes the status text checked next. From then on, top-up, card change and
        // transfer out all fail with Unusable.
        QVERIFY(setLost(id, true).ok());
        QCOMPARE(env.value("select F_HYstatus from t_member where F_ID = ?", {id}).toString(), QStringLiteral("不可用"));
        QVERIFY(topUpOf(id, 10, 10).error == CardError::Unusable);
        QVERIFY(changeOf(id, "pw", "L9", "", "").error == CardError::Unusable);
        QVERIFY(transferOf(id, "L2", 10).error == CardError::Unusable);
        // a lost card may still receive money
        const int other = env.value("select F_ID from t_member where F_hycode = 'L2'").toInt();
        Fixture::topUp(env, "L2", 50, 50);
        // 20 still goes into the lost card. Once it is found and topped up with 10, the balance is
        // 100 + 20 + 10 = 130.
        QVERIFY(transferOf(other, "L1", 20).ok());
        QVERIFY(setLost(id, false).ok());
        QCOMPARE(env.value("select F_HYstatus from t_member where F_ID = ?", {id}).toString(), QStringLiteral("可  用"));
        QVERIFY(topUpOf(id, 10, 10).ok());
        QCOMPARE(Fixture::balance(env, id), 130.0);
        // One log row each for the loss and for the return to use.
        QCOMPARE(env.count("LogRec", "F_OperType in (?, ?)",
                           {QStringLiteral("会员卡 \"L1\" 挂失！"), QStringLiteral("会员卡 \"L1\" 启用！")}),
                 2);
    }

    void cardChangeChecksInOrder_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newCard");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<int>("error");
        // every box wrong: the first check wins
        QTest::newRow("empty number") << "x" << "  " << "a" << "b" << int(CardError::EmptyNewCard);
        QTest::newRow("same number") << "x" << " old'1 " << "a" << "b" << int(CardError::SameCard);
        QTest::newRow("same number other case") << "x" << "OLD'1" << "a" << "b" << int(CardError::SameCard);
        QTest::newRow("taken number") << "x" << "taken%" << "a" << "b" << int(CardError::DuplicateCard);
        QTest::newRow("wrong old password") << "x" << "新卡'1" << "a" << "b" << int(CardError::WrongOldPassword);
        // The old password is trimmed before comparing, so " 12 3 " matches the stored "12 3",
        // while the inner blank still counts.
        QTest::newRow("passwords differ") << " 12 3 " << "新卡'1" << "a" << "b" << int(CardError::PasswordMismatch);
        QTest::newRow("all right") << " 12 3 " << "新卡'1" << " n " << "n" << int(CardError::None);
        // "   " and "" agree once trimmed, so the card is changed and its password becomes empty.
        QTest::newRow("both empty") << "12 3" << "新卡'1" << "   " << "" << int(CardError::None);
    }
    void cardChangeChecksInOrder()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newCard);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(int, error);
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "old'1", "庚", "12 3");
        Fixture::member(env, "taken%", "辛");
        const CardResult r = changeOf(id, oldPassword, newCard, p1, p2);
        QCOMPARE(int(r.error), error);
        // A refused change must leave the member with its old number.
        if (error != int(CardError::None)) {
            QCOMPARE(env.value("select F_hycode from t_member where F_ID = ?", {id}).toString(), QString("old'1"));
            return;
        }
        QCOMPARE(env.value("select F_hycode from t_member where F_ID = ?", {id}).toString(), QStringLiteral("新卡'1"));
        // The stored password is the first new password, trimmed.
        QCOMPARE(env.value("select F_PSword from t_member where F_ID = ?", {id}).toString(), p1.trimmed());
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("会员卡号 \"old'1\" 改变卡号为 \"新卡'1\" 成功！")}), 1);
    }

    // Balance, points, consumption and the whole history follow the new number.
    void cardChangeMovesTheHistory()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "OLD", "壬", "pw");
        Fixture::member(env, "KEEP", "癸");
        Fixture::topUp(env, "OLD", 300, 330);
        Fixture::settlement(env, "OLD", 100, 10, true);
        Fixture::settlement(env, "OLD", 50, 5, false);
        Fixture::settlement(env, "KEEP", 70, 7, true);
        QVERIFY(recompute("OLD"));
        // Every order, booking and stay table gets one row under OLD, and each must move to NEW.
        for (const char* table : {"t_YuDingD", "t_YuDingDold", "t_kaiDanD", "t_kaiDanDold", "t_RuZhuD", "t_RuZhuDold"})
            QVERIFY(env.exec(QString("insert into %1(F_HYcode) values('OLD')").arg(table)));
        env.exec("insert into t_kaiDanD(F_HYcode) values('')"); // a guest's order stays a guest's
        QVERIFY(changeOf(id, "pw", "NEW", "", "").ok());
        for (const char* table : {"t_xuFeiRec", "t_jieZ", "t_YuDingD", "t_YuDingDold", "t_kaiDanD", "t_kaiDanDold",
                                  "t_RuZhuD", "t_RuZhuDold"}) {
            QCOMPARE(env.count(table, "F_HYcode = 'OLD'"), 0);
            QVERIFY2(env.count(table, "F_HYcode = 'NEW'") > 0, table);
        }
        QCOMPARE(env.count("t_kaiDanD", "F_HYcode = ''"), 1);
        QCOMPARE(env.count("t_jieZ", "F_HyCode = 'KEEP'"), 1);
        // The stored figures are zeroed so that recompute has to rebuild them from the moved
        // history: balance 330 - 100 = 230, consumption 100 + 50 = 150, points 10 + 5 = 15.
        env.exec("update t_member set F_beginJE = 0, F_hyXF = 0, F_hyJF = 0 where F_ID = ?", {id});
        QVERIFY(recompute("NEW"));
        QCOMPARE(Fixture::balance(env, id), 230.0);
        QCOMPARE(env.value("select F_hyXF from t_member where F_ID = ?", {id}).toDouble(), 150.0);
        QCOMPARE(env.value("select F_hyJF from t_member where F_ID = ?", {id}).toDouble(), 15.0);
    }

    // A failing statement in the middle leaves every row with the old number.
    void cardChangeIsOneTransaction()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "OLD", "子", "");
        Fixture::settlement(env, "OLD", 10, 1, true);
        // The top-up after this gives t_xuFeiRec a row, so the change meets a failing update of
        // that table. The checks then show the t_jieZ row, the member's number and the log all as
        // before, so none of the change's writes remain.
        QVERIFY(env.failWrites("no_history", "update", "t_xuFeiRec"));
        Fixture::topUp(env, "OLD", 20, 20);
        const CardResult r = changeOf(id, "", "NEW", "", "");
        QVERIFY(r.error == CardError::Database);
        QCOMPARE(env.count("t_jieZ", "F_HyCode = 'OLD'"), 1);
        QCOMPARE(env.value("select F_hycode from t_member where F_ID = ?", {id}).toString(), QString("OLD"));
        QCOMPARE(env.count("LogRec", "F_OperType like '%改变卡号%'"), 0);
    }

    // The transfer is card history: a later top-up or checkout of either card keeps it.
    void transferIsRecordedInTheHistory()
    {
        TestEnv env;
        env.loginAs();
        const int from = Fixture::member(env, "S1", "甲");
        const int to = Fixture::member(env, "T'1%", "乙");
        Fixture::topUp(env, "S1", 500, 500);
        Fixture::topUp(env, "T'1%", 100, 100);
        QVERIFY(recompute("S1") && recompute("T'1%"));
        // The target typed in lower case still finds "T'1%", so the lookup ignores case. Amounts:
        // 500 - 120.25 = 379.75 and 100 + 120.25 = 220.25.
        const CardResult r = transferOf(from, "t'1%", 120.25);
        QVERIFY(r.ok());
        QCOMPARE(r.balance, 379.75);
        QCOMPARE(r.targetBalance, 220.25);
        // Each side gets one history row with nothing paid and the signed amount in F_YHprice.
        // Each memo names the other card as it is stored.
        QCOMPARE(env.count("t_xuFeiRec", "F_HYcode = 'S1' and F_JFprice = 0 and F_YHprice = -120.25 and F_memo1 = ?",
                           {QStringLiteral("转出至会员卡 \"T'1%\"")}),
                 1);
        // In this SQL literal the quote is doubled to match the stored number T'1%.
        QCOMPARE(env.count("t_xuFeiRec", "F_HYcode = 'T''1%' and F_JFprice = 0 and F_YHprice = 120.25 and F_memo1 = ?",
                           {QStringLiteral("由会员卡 \"S1\" 转入")}),
                 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("会员卡 \"S1\" 转帐成功！")}), 1);
        // the next top-up of either card and a checkout recompute from history
        QVERIFY(topUpOf(from, 10, 10).ok());
        QVERIFY(topUpOf(to, 10, 10).ok());
        Fixture::settlement(env, "T'1%", 20.25, 2, true);
        QVERIFY(recompute("T'1%"));
        QCOMPARE(Fixture::balance(env, from), 389.75);
        QCOMPARE(Fixture::balance(env, to), 210.0);
    }

    void transferRefusals_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("error");
        // In check order: no target; the source's own number, trimmed and ignoring case; an amount
        // of zero or one rounding to zero; a negative amount; then an unknown card.
        QTest::newRow("no target") << "" << 10.0 << int(CardError::NoTarget);
        QTest::newRow("same card") << " s1 " << 10.0 << int(CardError::SameCard);
        QTest::newRow("zero") << "T2" << 0.0 << int(CardError::ZeroAmount);
        QTest::newRow("rounds to zero") << "T2" << 0.00001 << int(CardError::ZeroAmount);
        QTest::newRow("negative") << "T2" << -5.0 << int(CardError::NegativeAmount);
        // As a LIKE pattern, "T%" would match T2, so NotFound shows the target is looked up
        // literally.
        QTest::newRow("unknown card") << "T%" << 5.0 << int(CardError::NotFound);
    }
    void transferRefusals()
    {
        QFETCH(QString, target);
        QFETCH(double, amount);
        QFETCH(int, error);
        TestEnv env;
        env.loginAs();
        const int from = Fixture::member(env, "S1", "甲");
        Fixture::member(env, "T2", "乙");
        Fixture::topUp(env, "S1", 50, 50);
        QCOMPARE(int(transferOf(from, target, amount).error), error);
        // A refused transfer writes no history: only the fixture's top-up row remains.
        QCOMPARE(env.count("t_xuFeiRec"), 1);
    }

    // The whole balance may leave; more than the balance too (nothing limits it).
    void transferMayEmptyOrOverdraw()
    {
        TestEnv env;
        env.loginAs();
        const int from = Fixture::member(env, "S1", "甲");
        Fixture::member(env, "T2", "乙");
        Fixture::topUp(env, "S1", 80.5, 80.5);
        QVERIFY(recompute("S1"));
        // 80.5 - 80.5 leaves exactly 0, and a further 10 leaves -10.
        QCOMPARE(transferOf(from, "T2", 80.5).balance, 0.0);
        QCOMPARE(transferOf(from, "T2", 10).balance, -10.0);
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("operName");
        QTest::addColumn<QString>("cardPassword");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // For a clerk only the card password counts, compared with the trimmed typed text and with
        // letter case. An operator named admin, in any case and with blanks around it, is accepted
        // with the admin's own password "boss", set through SavePass below.
        QTest::newRow("card password") << "clerk" << "8'8%" << "8'8%" << true;
        QTest::newRow("typed text trimmed") << "clerk" << "888" << " 888 " << true;
        QTest::newRow("wrong") << "clerk" << "888" << "889" << false;
        QTest::newRow("letter case counts") << "clerk" << "abc" << "ABC" << false;
        QTest::newRow("admin password from a clerk") << "clerk" << "888" << "boss" << false;
        QTest::newRow("admin uses own password") << "admin" << "888" << "boss" << true;
        QTest::newRow("Admin in capitals") << " ADMIN " << "888" << "boss" << true;
        QTest::newRow("admin with a wrong one") << "admin" << "888" << "Boss" << false;
        QTest::newRow("no card password, blanks typed") << "clerk" << "" << "   " << true;
        QTest::newRow("Chinese password") << "clerk" << "密码" << "密码" << true;
    }
    void passwords()
    {
        QFETCH(QString, operName);
        QFETCH(QString, cardPassword);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestEnv env;
        env.exec("update OperList set F_PassWord = ? where F_Name = 'admin'", {SavePass("boss")});
        env.loginAs(operName);
        const SqlValue<bool> result = passwordAccepted(cardPassword, typed);
        QVERIFY(result.ok);
        // valueOr(!accepted) turns a missing value into the opposite answer, so it cannot pass by
        // accident.
        QCOMPARE(result.valueOr(!accepted), accepted);
    }

    void searchTreatsTypedTextLiterally()
    {
        TestEnv env;
        env.loginAs();
        for (const char* card : {"A%1", "AB1", "A_2", "中文卡'3"})
            Fixture::member(env, QString::fromUtf8(card), "x");
        // "%" and "_" find only the card that holds them as characters. "a" finds three cards
        // regardless of case (A%1, AB1, A_2), and a fragment with a quote finds the Chinese card.
        SqlValue<QList<CardInfo>> found = searchCards("%");
        QVERIFY(found.found());
        QCOMPARE(found.value->size(), 1);
        QCOMPARE(found.value->first().card, QString("A%1"));
        QVERIFY((found = searchCards("_")).found());
        QCOMPARE(found.value->size(), 1);
        QVERIFY((found = searchCards(QStringLiteral("文卡'"))).found());
        QCOMPARE(found.value->size(), 1);
        QVERIFY((found = searchCards("a")).found());
        QCOMPARE(found.value->size(), 3);
    }
};

HEWU_TEST(TestMemberCards)
#include "test_membercards.moc"
