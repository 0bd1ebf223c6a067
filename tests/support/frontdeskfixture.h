#pragma once
// Rows and window helpers shared by the front-desk tests and the end-to-end scenarios.
#include "testenv.h"
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace Fx {

inline void hall(TestEnv& env, const QString& name)
{
    QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values(?,0)", {name}));
}

inline void table(TestEnv& env, const QString& code, const QString& hall, int status = 0, int price = 0)
{
    QVERIFY(env.exec("insert into t_czInfo(F_CZcode,F_CTname,F_num,F_price,F_mem,F_status) values(?,?,'6',?,'',?)",
                     {code, hall, price, status}));
}

inline void good(TestEnv& env, const QString& code, const QString& name, double price, double stock,
                 const QString& unit = QStringLiteral("份"))
{
    QVERIFY(env.exec("insert into t_Goods(F_code,F_name,F_unit,F_price1,F_amount) values(?,?,?,?,?)",
                     {code, name, unit, price, stock}));
}

// A member with a usable card; status "不可用" marks a card reported lost.
inline void member(TestEnv& env, const QString& card, const QString& name, const QString& phone = "13800000000",
                   const QString& status = QStringLiteral("可  用"), double beginXF = 0, double beginJF = 0)
{
    QVERIFY(env.exec("insert into t_member(F_hycode,F_name,F_movephone,F_jibie,F_rate,F_beginXF,F_hyXF,F_beginJF,"
                     "F_hyJF,F_beginJE,F_HYstatus,F_useFlag) values(?,?,?,?,0.9,?,?,?,?,0,?,0)",
                     {card, name, phone, QStringLiteral("金卡会员"), beginXF, beginXF, beginJF, beginJF, status}));
}

inline void topUp(TestEnv& env, const QString& card, double added)
{
    QVERIFY(env.exec("insert into t_xuFeiRec(F_HYcode,F_editDate,F_JFprice,F_YHprice,F_OperName) "
                     "values(?,'2024-01-02 10:00:00',?,?,'admin')",
                     {card, added, added}));
}

// An open order on a table (the table is set occupied).
inline void order(TestEnv& env, const QString& kd, const QString& table, const QString& hall,
                  const QString& guest = QStringLiteral("客人"), const QString& card = {})
{
    QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,F_FWemp,"
                     "F_KDtime,F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp) "
                     "values(?,?,?,'0',?,'139',2,'','2024-03-05 12:00:00','',?,?,'',0,'admin')",
                     {kd, hall, table, guest, card.isEmpty() ? 0 : 1, card}));
    QVERIFY(env.exec("update t_czInfo set F_status = 2 where F_CZcode = ?", {table}));
}

inline void line(TestEnv& env, const QString& kd, const QString& table, const QString& good, double price,
                 double qty, const QString& memo = {})
{
    QVERIFY(env.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_unit,F_price,F_amount,"
                     "F_rate,F_totalprice,F_memo1,F_date) values(?,?,?,?,'份',?,?,1,?,?,'2024-03-05 12:10:00')",
                     {kd, table, good, good + QStringLiteral("名"), price, qty, price * qty, memo}));
}

inline void reservation(TestEnv& env, const QString& yd, const QString& table, const QString& hall,
                        const QString& guest, const QString& arrival = "2024-03-05 18:00:00")
{
    QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_YDtime,F_DDtime,F_BLtime,F_status,F_KHname,"
                     "F_KHphone,F_memo1,F_operEmp,F_IFhuiY,F_HYcode) values(?,?,?,'2024-03-01 10:00:00',?,"
                     "'2024-03-05 19:00:00',1,?,'13900000000','','admin',0,'')",
                     {yd, hall, table, arrival, guest}));
    QVERIFY(env.exec("update t_czInfo set F_status = 1 where F_CZcode = ?", {table}));
}

// Makes every write of a table fail from now on (a disk or connection fault inside a save).
inline void breakWrites(TestEnv& env, const QString& table)
{
    for (const char* op : {"insert", "update", "delete"})
        QVERIFY(env.failWrites(QString("fault_%1_%2").arg(op, table), op, table));
}

// Runs fn on the modal window of type T as soon as it is shown (the test fails if another
// window or none is up). Nested windows schedule their own whenShown inside fn.
template <class T>
void whenShown(std::function<void(T*)> fn)
{
    QTimer::singleShot(0, [fn] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            QWidget* other = QApplication::activeModalWidget();
            qWarning("expected window not shown; active modal: %s", other ? other->metaObject()->className() : "none");
            if (other)
                QMetaObject::invokeMethod(other, "reject");
            return;
        }
        fn(w);
    });
}

}
