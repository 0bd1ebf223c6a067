/*
 * Keeps one Session for the whole run, made on first use; reset swaps in a fresh one, and
 * loadSettings fills the login values from SysInfo and KeyValue.
 */
#include "data/session.h"
#include "data/datamodule.h"

Session& Session::current()
{
    static Session session;
    return session;
}

void Session::reset() { current() = Session(); }

SqlStatus LoginValues::loadSettings()
{
    QSqlQuery q;
    SqlStatus first = Sql::run(q, "select f_code,F_YG from SysInfo");
    if (first && q.next()) {
        CompanyName = q.value(0).toString();
        bAutoEmpCode = q.value(1).toInt() != 0;
    }
    const SqlStatus keys = Sql::run(q, "select * from KeyValue order by F_ID");
    if (keys) {
        int row = 0;
        // Rows past the 20th are ignored; the rows in F_ID order fill positions 1..20, so the 12th
        // row gives the quantity format.
        while (q.next() && row < 20) {
            ++row;
            KeyValues[row] = q.value("F_Value").toString();
        }
    } else if (first) {
        // Keeps the first failure: a KeyValue failure is returned only when SysInfo succeeded.
        first = keys;
    }
    // Runs even when KeyValue failed, using the key values kept from before.
    QtyFormat = Dm::NumberFormat(KeyValues.value(12).trimmed().toInt(), 1);
    PriceFormat = Dm::NumberFormat(KeyValues.value(13).trimmed().toInt(), 2);
    AmountFormat = Dm::NumberFormat(KeyValues.value(14).trimmed().toInt(), 3);
    return first;
}
