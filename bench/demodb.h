#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The demonstration databases the benchmarks run on: 2,000 tables in 10 halls, about 274
// orders a day, 3,000 members, 200 goods, `years` years of business before today.
namespace DemoDb {
// <dir>/demo-<years>y-<tag>.mdb, the tag naming the schema (a file of an older schema, with
// other indexes, is not reused).
QString path(const QString& dir, int years);
// Opens that file as the shared connection, building it first when it is missing (and saying
// how long that took). False with the reason printed.
bool open(const QString& dir, int years);

// The command line of a benchmark on the demo databases ("--name value" options) and what it
// sets up once its QApplication exists: the resources, prompts that answer nothing, the
// administrator logged in, and the program folder beside the benchmarks. dir() is --dir
// (default <temp>/hewu-bench), made when missing; years() is --years (default 1,5).
class Bench {
public:
    explicit Bench(const QStringList& arguments);
    QString option(const char* name, const QString& fallback) const;
    QString dir() const { return m_dir; }
    QList<int> years() const;

private:
    QStringList m_args;
    QString m_dir;
};
}
