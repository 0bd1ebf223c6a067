/*
 * Tests the member record services: saving with validation and unique card numbers, storage of
 * unset dates, recomputation on edit, deletion of related rows, the quick, panel, advanced and
 * picker searches of MemberQuery, and the level table of MemberLevels. Each test starts from a
 * fresh TestEnv and adds rows through the services, the fixture or raw SQL. It then checks stored
 * columns or the names a search statement returns. Searches are run through names(), so each
 * expected list is compared in the order the statement returns rows.
 */
#include "data/datamodule.h"
#include "memberfixture.h"
#include "members/services/memberlevels.h"
#include "members/services/memberquery.h"
#include "members/services/memberrecords.h"
#include "testenv.h"
#include <QSqlQuery>
#include <QTest>

namespace {
// A member with only a card number and a name, plus a fixed level and kind; the password stays
// empty.
MemberRecord person(const QString& card, const QString& name)
{
    MemberRecord m;
    m.card = card;
    m.name = name;
    m.level = QStringLiteral("普通会员");
    m.kind = QStringLiteral("计次卡"); // no password rule
    return m;
}

QStringList names(const MemberStatement& s)
{
    QSqlQuery q;
    // A failed statement yields a single marker entry, so it never equals an expected list of
    // names, an empty one included.
    if (!Dm::Run(q, s.sql, s.params))
        return {"<failed>"};
    QStringList out;
    while (q.next())
        out << q.value("F_name").toString();
    return out;
}
}

class TestMemberRecords : public QObject {
    Q_OBJECT
private slots:
    void cardNumbersAreUnique()
    {
        TestEnv env;
        env.loginAs();
        using E = MemberRecords::SaveError;
        // Empty card numbers, before or after trimming, may repeat; only a non-empty number must
        // be unique.
        QVERIFY(MemberRecords::save(person("", "甲"), {}).ok());
        QVERIFY(MemberRecords::save(person("  ", "乙"), {}).ok()); // empty twice
        const MemberRecords::SaveResult first = MemberRecords::save(person(" 卡'1% ", "丙"), {});
        QVERIFY(first.ok());
        // The number is stored trimmed, with the quote and percent sign kept.
        QCOMPARE(env.value("select F_hycode from t_member where F_ID = ?", {first.id}).toString(), QStringLiteral("卡'1%"));
        QVERIFY(MemberRecords::save(person(QStringLiteral("卡'1%"), "丁"), {}).error == E::DuplicateCard);
        // The duplicate check compares whole numbers: "卡'1" differs from "卡'1%", so the percent
        // sign is not a wildcard.
        QVERIFY(MemberRecords::save(person(QStringLiteral("卡'1") , "戊"), {}).ok()); // % is no wildcard here
        // an edit keeping its own number is no duplicate
        MemberRecord edited = person(QStringLiteral("卡'1%"), "丙二");
        edited.id = first.id;
        QVERIFY(MemberRecords::save(edited, {}).ok());
        // Four members: 甲, 乙, the edited 丙 and 戊; the refused 丁 added nothing.
        QCOMPARE(env.count("t_member"), 4);
        // the database refuses a second holder even past the check
        QVERIFY(!env.exec("insert into t_member(F_hycode,F_name) values(?, 'x')", {QStringLiteral("卡'1%")}));
        QVERIFY(env.exec("insert into t_member(F_hycode,F_name) values('', 'y')"));
    }

    void validationOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("error");
        using E = MemberRecords::SaveError;
        // Every row breaks all later checks as well, so each expected error shows the order: name,
        // then level, then passwords.
        QTest::newRow("empty name first") << " " << "" << QStringLiteral("储值卡") << "a" << "b" << int(E::EmptyName);
        QTest::newRow("then level") << "x" << "" << QStringLiteral("储值卡") << "a" << "b" << int(E::EmptyLevel);
        QTest::newRow("first kind needs equal passwords") << "x" << "L" << QStringLiteral("储值卡") << "a" << "b"
                                                          << int(E::PasswordMismatch);
        QTest::newRow("second kind too") << "x" << "L" << QStringLiteral("计次卡") << "a" << "b" << int(E::PasswordMismatch);
        // 贵宾卡 is added to t_code under 'ifnew' by the test itself; with it, passwords that differ
        // are accepted.
        QTest::newRow("third kind does not") << "x" << "L" << QStringLiteral("贵宾卡") << "a" << "b" << int(E::None);
        QTest::newRow("password of spaces") << "x" << "L" << QStringLiteral("储值卡") << "   " << "" << int(E::None);
        // Both passwords are trimmed before comparing, and the trimmed password is what gets
        // stored.
        QTest::newRow("trimmed passwords agree") << "x" << "L" << QStringLiteral("储值卡") << " 1 " << "1" << int(E::None);
    }
    void validationOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(QString, kind);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(int, error);
        TestEnv env;
        env.loginAs();
        env.exec("insert into t_code(F_type,F_name) values('ifnew', ?)", {QStringLiteral("贵宾卡")});
        MemberRecord m = person("P1", name);
        m.level = level;
        m.kind = kind;
        m.password = password;
        const MemberRecords::SaveResult r = MemberRecords::save(m, confirmation);
        QCOMPARE(int(r.error), error);
        QCOMPARE(env.count("t_member"), error == 0 ? 1 : 0);
        if (error == 0)
            QCOMPARE(env.value("select F_PSword from t_member").toString(), password.trimmed());
    }

    void unsetDatesRoundTrip()
    {
        TestEnv env;
        env.loginAs();
        MemberRecord m = person("D1", "日期");
        m.fromDate = QDate(2024, 2, 29);
        const int id = MemberRecords::save(m, {}).id;
        // The member sets only fromDate, and the unset birthday and end date are expected to be
        // stored as 1900-08-14. The leap day 2024-02-29 comes back unchanged.
        QCOMPARE(env.value("select F_birthday from t_member where F_ID = ?", {id}).toString(), QString("1900-08-14"));
        QCOMPARE(env.value("select F_toDate from t_member where F_ID = ?", {id}).toString(), QString("1900-08-14"));
        QCOMPARE(env.value("select F_fromDate from t_member where F_ID = ?", {id}).toString(), QString("2024-02-29"));
        env.exec("update t_member set F_toDate = '1901-08-13' where F_ID = ?", {id}); // before 1901-08-14: no date
        const SqlValue<MemberRecord> loaded = MemberRecords::load(id);
        QVERIFY(loaded.found());
        const MemberRecord back = *loaded.value;
        // After load, both dates before 1901-08-14 come back as invalid QDates.
        QVERIFY(!back.birthday.isValid() && !back.toDate.isValid());
        QCOMPARE(back.fromDate, QDate(2024, 2, 29));
    }

    // Saving recomputes points and consumption from the opening figures and the settlements;
    // the stored balance is left alone and the opening figures are kept.
    void editRecomputesFromHistory()
    {
        TestEnv env;
        env.loginAs("店长");
        MemberRecord m = person("R1", "重算");
        m.beginXF = 100;
        m.beginJF = 10;
        const int id = MemberRecords::save(m, {}).id;
        QCOMPARE(env.value("select F_hyXF from t_member where F_ID = ?", {id}).toDouble(), 100.0);
        Fixture::settlement(env, "R1", 50.5, 5, false);
        Fixture::settlement(env, "R1", 30, 3.5, true);
        Fixture::settlement(env, "", 999, 99, false);
        // Direct writes make the stored figures wrong, to show that the edit rebuilds them from
        // history.
        env.exec("update t_member set F_hyXF = 1, F_hyJF = 1, F_beginJE = 42 where F_ID = ?", {id});
        MemberRecord edit = MemberRecords::load(id).valueOr({});
        edit.beginXF = 5000; // read-only after creation
        edit.card = "OTHER";  // so is the card number: a card change moves its history
        edit.name = QStringLiteral("重算'二");
        QVERIFY(MemberRecords::save(edit, {}).ok());
        // Consumption comes from the kept opening 100 plus both of R1's settlements, 100 + 50.5 +
        // 30 = 180.5; points are 10 + 5 + 3.5 = 18.5. The guest settlement of 999 is left out.
        QCOMPARE(env.value("select F_hyXF from t_member where F_ID = ?", {id}).toDouble(), 180.5);
        QCOMPARE(env.value("select F_hyJF from t_member where F_ID = ?", {id}).toDouble(), 18.5);
        // The edit's new opening figure and card number are ignored. The balance stays at the
        // directly written 42, since save does not recompute it.
        QCOMPARE(env.value("select F_beginXF from t_member where F_ID = ?", {id}).toDouble(), 100.0);
        QCOMPARE(env.value("select F_hycode from t_member where F_ID = ?", {id}).toString(), QString("R1"));
        QCOMPARE(Fixture::balance(env, id), 42.0);
        // F_OperName takes the operator logged in, and one log row is written for the add and one
        // for the edit.
        QCOMPARE(env.value("select F_OperName from t_member where F_ID = ?", {id}).toString(), QStringLiteral("店长"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("新增会员卡资料记录！")}), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("修改会员卡资料记录！")}), 1);
    }

    void deleteRemovesRelatedRowsButKeepsTopUps()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "X'1", "删");
        Fixture::member(env, "Y1", "留");
        Fixture::settlement(env, "X'1", 10, 1, true);
        Fixture::settlement(env, "Y1", 10, 1, true);
        Fixture::topUp(env, "X'1", 100, 100);
        for (const char* table : {"t_YuDingD", "t_YuDingDold", "t_RuZhuD", "t_RuZhuDold", "t_kaiDanDold"})
            env.exec(QString("insert into %1(F_HYcode) values(?)").arg(table), {"X'1"});
        // Deleting X'1 clears its settlements, bookings and stays along with the member, while its
        // top-up and its t_kaiDanDold row remain. Y1's settlement is untouched.
        QVERIFY(MemberRecords::remove(id));
        for (const char* table : {"t_jieZ", "t_YuDingD", "t_YuDingDold", "t_RuZhuD", "t_RuZhuDold", "t_member"})
            QCOMPARE(env.count(table, "F_HYcode = ?", {"X'1"}), 0);
        QCOMPARE(env.count("t_xuFeiRec", "F_HYcode = ?", {"X'1"}), 1);
        QCOMPARE(env.count("t_kaiDanDold", "F_HYcode = ?", {"X'1"}), 1);
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.count("t_member"), 1);
    }

    // A member without card number goes alone: not the other card-less members, nor the guests'
    // settlements that carry no card number either.
    void deleteWithoutCardDeletesOnlyThatMember()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "", "无卡一");
        Fixture::member(env, "", "无卡二");
        Fixture::settlement(env, "", 10, 0, false);
        env.exec("insert into t_YuDingD(F_HYcode) values('')");
        // Matching on the empty card number would take the other card-less member and the guest
        // rows too; the counts show only this member went.
        QVERIFY(MemberRecords::remove(id));
        QCOMPARE(env.count("t_member"), 1);
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.count("t_YuDingD"), 1);
    }

    void quickSearch_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("panelType");
        QTest::addColumn<bool>("panelAll");
        QTest::addColumn<QString>("panelValue");
        QTest::addColumn<bool>("withdrawn");
        QTest::addColumn<QStringList>("found");
        using namespace MemberQuery;
        const QStringList usable = {"甲", "乙'", "丙%"};
        // Four members, added in the test below; D1 has F_useFlag 1, so it shows only when
        // withdrawn members are included.
        QTest::newRow("everything usable") << int(NoSearch) << "" << 0 << true << "" << false << usable;
        QTest::newRow("全部 never filters") << int(NoSearch) << "" << int(PanelLevel) << true << QStringLiteral("金卡会员")
                                          << false << usable;
        QTest::newRow("withdrawn too") << int(NoSearch) << "" << 0 << true << "" << true
                                      << QStringList{"甲", "乙'", "丙%", "停"};
        // The card search ignores case, so "b" finds B1.
        QTest::newRow("card contains") << int(ByCard) << "b" << 0 << true << "" << false << QStringList{"乙'"};
        QTest::newRow("name with quote") << int(ByName) << "'" << 0 << true << "" << false << QStringList{"乙'"};
        QTest::newRow("percent is literal") << int(ByName) << "%" << 0 << true << "" << false << QStringList{"丙%"};
        // The phone search covers both the mobile and the home number: A1 by 13888, C1 by 0888. D1
        // also holds 13888 but is withdrawn.
        QTest::newRow("either phone") << int(ByPhone) << "888" << 0 << true << "" << false << QStringList{"甲", "丙%"};
        // The note search looks in F_unit, where only B1 holds the text.
        QTest::newRow("note searches the company") << int(ByNote) << QStringLiteral("禾梧") << 0 << true << "" << false
                                                  << QStringList{"乙'"};
        QTest::newRow("level row") << int(NoSearch) << "" << int(PanelLevel) << false << QStringLiteral("金卡会员") << false
                                   << QStringList{"乙'"};
        QTest::newRow("kind row") << int(NoSearch) << "" << int(PanelKind) << false << QStringLiteral("计次卡") << false
                                  << QStringList{"丙%"};
        QTest::newRow("sex row") << int(NoSearch) << "" << int(PanelSex) << false << QStringLiteral("女") << false
                                 << QStringList{"乙'"};
        // A text search and a panel row combine: the name 甲 and the ethnic value must both match.
        QTest::newRow("ethnic row and text") << int(ByName) << QStringLiteral("甲") << int(PanelMinzu) << false
                                             << QStringLiteral("回族") << false << QStringList{"甲"};
    }
    void quickSearch()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, panelType);
        QFETCH(bool, panelAll);
        QFETCH(QString, panelValue);
        QFETCH(bool, withdrawn);
        QFETCH(QStringList, found);
        TestEnv env;
        auto add = [&env](const char* card, const char* name, const char* level, const char* kind, const char* sex,
                          const char* minzu, const char* mobile, const char* home, const char* unit, int flag) {
            env.exec("insert into t_member(F_hycode,F_name,F_jibie,F_IFnew,F_sex,F_minzu,F_movephone,F_homephone,"
                     "F_unit,F_useFlag) values(?,?,?,?,?,?,?,?,?,?)",
                     {QString::fromUtf8(card), QString::fromUtf8(name), QString::fromUtf8(level), QString::fromUtf8(kind),
                      QString::fromUtf8(sex), QString::fromUtf8(minzu), mobile, home, QString::fromUtf8(unit), flag});
        };
        add("A1", "甲", "普通会员", "储值卡", "男", "回族", "13888", "", "", 0);
        add("B1", "乙'", "金卡会员", "储值卡", "女", "汉族", "139", "0571", "禾梧公司", 0);
        add("C1", "丙%", "普通会员", "计次卡", "男", "汉族", "", "0888", "", 0);
        add("D1", "停", "金卡会员", "计次卡", "女", "回族", "13888", "", "", 1);
        MemberQuery::QuickSearch s;
        s.type = type;
        s.text = text;
        s.panelType = panelType;
        s.panelAll = panelAll;
        s.panelValue = panelValue;
        s.includeWithdrawn = withdrawn;
        QCOMPARE(names(MemberQuery::quickSearch(s)), found);
    }

    void panelValues()
    {
        TestEnv env;
        env.exec("insert into t_member(F_jibie,F_IFnew,F_minzu) values('金卡会员','储值卡','汉族'),"
                 "('金卡会员','','回族'),('','计次卡','')");
        auto values = [](int type) {
            const SqlValue<QStringList> v = MemberQuery::panelValues(type);
            return v.found() ? *v.value : QStringList{"failed"};
        };
        // The sex panel offers a fixed pair. The level panel gives one entry for three rows, so
        // repeated values and blanks are each dropped.
        QCOMPARE(values(MemberQuery::PanelSex), (QStringList{"男", "女"}));
        QCOMPARE(values(MemberQuery::PanelLevel), QStringList{QStringLiteral("金卡会员")});
        QCOMPARE(values(MemberQuery::PanelKind).size(), 2);
        QCOMPARE(values(MemberQuery::PanelMinzu).size(), 2);
    }

    void advancedSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // Card kind needs the exact text, the card number and class match from the start, and the
        // issue date is compared with its year.
        QTest::newRow("card kind matches the stored text") << "kind" << QStringLiteral("计次卡") << QStringList{"乙"};
        QTest::newRow("card prefix") << "card" << "A" << QStringList{"甲", "丙"};
        QTest::newRow("class prefix takes sub-classes") << "type" << QStringLiteral("\\\\个人") << QStringList{"甲", "乙"};
        // Birthday ranges compare month and day only, and the range lambda puts 2024 in front of
        // each end just to build a QDate.
        QTest::newRow("birthday inside the year") << "birthday" << "03-01..06-30" << QStringList{"乙"};
        // A range that wraps past the new year takes 12-28 (甲) and 01-05 (丙).
        QTest::newRow("birthday over the new year") << "birthday" << "12-20..01-10" << QStringList{"甲", "丙"};
        // 08-01..08-31 contains 丁's stored 1900-08-14, yet finds no one, so that day counts as an
        // unset birthday.
        QTest::newRow("birthday range holding 08-14 skips the unset day") << "birthday" << "08-01..08-31"
                                                                           << QStringList{};
        QTest::newRow("issued within") << "issued" << "2024-01-01..2024-01-31" << QStringList{"丙"};
    }
    void advancedSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        TestEnv env;
        env.exec("insert into t_member(F_hycode,F_name,F_IFnew,F_type,F_birthday,F_fromDate) values "
                 "('A1','甲','储值卡','\\\\个人会员\\散客','1980-12-28','2023-05-01'),"
                 "('B1','乙','计次卡','\\\\个人会员','1990-04-15','1900-08-14'),"
                 "('A2','丙','储值卡','\\\\企业会员','2001-01-05','2024-01-15'),"
                 "('C3','丁','储值卡','','1900-08-14','2024-03-01')");
        MemberQuery::MemberCriteria c;
        auto range = [&value](bool withYear) {
            const QStringList ends = value.split("..");
            MemberQuery::DateRange r;
            r.fromSet = r.toSet = true;
            r.from = QDate::fromString(withYear ? ends[0] : "2024-" + ends[0], "yyyy-MM-dd");
            r.to = QDate::fromString(withYear ? ends[1] : "2024-" + ends[1], "yyyy-MM-dd");
            return r;
        };
        if (field == "kind")
            c.kind = value;
        else if (field == "card")
            c.card = value;
        else if (field == "type")
            c.type = value;
        else if (field == "birthday")
            c.birthday = range(false);
        else if (field == "issued")
            c.issued = range(true);
        QCOMPARE(names(MemberQuery::advancedSearch(c, false)), found);
    }

    void pickerOffersUsableMembers()
    {
        TestEnv env;
        env.exec("insert into t_member(F_hycode,F_name,F_IFnew,F_jibie,F_address,F_HYstatus,F_useFlag) values "
                 "('B2','乙','储值卡','金卡会员','西湖路%号','不可用',0),('A1','甲','计次卡','普通会员','',?,0),"
                 "('C3','停','储值卡','金卡会员','',?,1)",
                 {QStringLiteral("可  用"), QStringLiteral("可  用")});
        // 乙 is offered despite its 不可用 status, while the withdrawn 停 is not. A1 comes before B2
        // though B2 was inserted first.
        QCOMPARE(names(MemberQuery::picker("", "", "")), (QStringList{"甲", "乙"}));
        // The first filter matches the card kind by part of its text, the second the level, and
        // the third the address, with "%" taken as a character.
        QCOMPARE(names(MemberQuery::picker(QStringLiteral("储值"), "", "")), QStringList{"乙"});
        QCOMPARE(names(MemberQuery::picker("", QStringLiteral("普通"), "")), QStringList{"甲"});
        QCOMPARE(names(MemberQuery::picker("", "", "%")), QStringList{"乙"});
    }

    void levels()
    {
        TestEnv env;
        env.loginAs();
        using E = MemberLevels::LevelError;
        const SqlValue<QList<MemberLevel>> levels = MemberLevels::all();
        QVERIFY(levels.found());
        const QList<MemberLevel> all = *levels.value;
        // A fresh database holds four levels, starting with 普通会员. An unknown level name gives rate
        // 0 while the read still reports ok.
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.first().name, QStringLiteral("普通会员"));
        QCOMPARE(MemberLevels::rateOf(QStringLiteral("银卡会员")).valueOr(0), 0.95);
        QCOMPARE(MemberLevels::rateOf(QStringLiteral("没有")).valueOr(0), 0.0);
        QVERIFY(MemberLevels::rateOf(QStringLiteral("没有")).ok);
        // The range runs from 100 down to 50 and is refused first. With the range fixed, a rate of
        // 0 is refused; then the code 01, already in use, is refused.
        MemberLevel l{0, "05", QStringLiteral("至尊'会员"), 0.8, 100, 50};
        QVERIFY(MemberLevels::save(l).error == E::BadRange);
        l.end = 200;
        l.rate = 0;
        QVERIFY(MemberLevels::save(l).error == E::BadRate);
        l.rate = 0.8;
        l.code = "01";
        QVERIFY(MemberLevels::save(l).error == E::DuplicateCode);
        l.code = "05";
        const MemberLevels::LevelResult saved = MemberLevels::save(l);
        QVERIFY(saved.ok());
        // renaming carries the members along
        const int member = Fixture::member(env, "M1", "会员");
        env.exec("update t_member set F_jibie = ? where F_ID = ?", {QStringLiteral("至尊'会员"), member});
        l.id = saved.id;
        l.name = QStringLiteral("至尊会员");
        // Renaming the level rewrites F_jibie of its members, so the member follows the new name.
        QVERIFY(MemberLevels::save(l).ok());
        QCOMPARE(env.value("select F_jibie from t_member where F_ID = ?", {member}).toString(), QStringLiteral("至尊会员"));
        // A level some member still holds cannot be removed; clearing that member's level lets the
        // removal through, leaving the four levels.
        QVERIFY(MemberLevels::remove(saved.id).error == E::InUse);
        env.exec("update t_member set F_jibie = '' where F_ID = ?", {member});
        QVERIFY(MemberLevels::remove(saved.id).ok());
        QCOMPARE(env.count("T_jibie"), 4);
        // the pick list: names in code order, a blank name left out
        env.exec("insert into T_jibie(F_code,F_name,F_rate) values('00',' ',1),('000','',1)");
        const QStringList names = MemberLevels::names().valueOr({});
        // Names come in code order, so code 00 with a name of one blank comes first. Code 000 with
        // an empty name is left out, giving 4 + 1 = 5.
        QCOMPARE(names.size(), 5);
        QCOMPARE(names.first(), QString(" ")); // a blank is dropped by the drop-down, not here
        QCOMPARE(names.mid(1), (QStringList{all[0].name, all[1].name, all[2].name, all[3].name}));
    }
};

HEWU_TEST(TestMemberRecords)
#include "test_memberrecords.moc"
