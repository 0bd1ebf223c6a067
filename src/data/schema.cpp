#include "data/schema.h"
#include "data/privatefiles.h"
#include "data/apppaths.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/sql.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QDir>
#include <iterator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <utility>

namespace {

// Column kinds of the stored tables. IntDbl is an amount that files have always declared
// INTEGER while the screens store decimals in it (SQLite keeps 12.5 there as a real): files
// keep that declaration, the server gets a double.
enum Kind { Auto, Text, Memo, Int, IntDbl, Dbl, Cur, Date, Bool, Blob };
struct Col {
    const char* name;
    Kind kind;
    const char* def = nullptr;
};
struct Table {
    const char* name;
    std::vector<Col> cols;
};

const std::vector<Table>& tables()
{
    static const std::vector<Table> t = {
        {"OperList", {{"F_ID", Auto}, {"F_Name", Text}, {"F_Mem", Memo}, {"F_PassWord", Text}, {"F_flag", Bool},
                      {"F_clFlag", Int}, {"F_carS", Text}}},
        {"Limits", {{"F_code", Text}, {"F_name", Text}, {"F_flag", Bool}}},
        {"OperLimit", {{"F_ID", Auto}, {"F_OperName", Text}, {"F_lmtName", Text}}},
        {"LogRec", {{"F_EmpName", Text}, {"F_OperType", Text}, {"F_OperDate", Date}, {"F_OperTime", Text}}},
        {"SysInfo", {{"F_ID", Auto}, {"F_Code", Text}, {"F_Name", Text}, {"F_BakPath", Text}, {"F_Manager", Text},
                     {"F_Phone", Text}, {"F_HandPhone", Text}, {"F_Email", Text}, {"F_Homepage", Text},
                     {"F_Enroler", Text}, {"F_Mem", Text}, {"F_YG", Bool}}},
        {"KeyValue", {{"F_ID", Auto}, {"F_Value", Text}}},
        {"cfg_Grid", {{"F_name", Text}, {"F_FieldName", Text}, {"F_Caption", Text}, {"F_Width", Int},
                      {"F_Visible", Bool}, {"F_ReadOnly", Bool}, {"F_DisplayFormat", Text},
                      {"F_FooterValue", Text}, {"F_FooterType", Int}, {"F_Alignment", Int}, {"F_Order", Int}}},
        {"cfg_import", {{"F_tablename", Text}, {"S_Field", Text}, {"F_FieldName", Text}, {"F_Field", Text},
                        {"F_iFlag", Int}}},
        {"t_code", {{"F_ID", Auto}, {"F_type", Text}, {"F_name", Text}}},
        {"t_treecode", {{"F_code", Text}, {"F_name", Text}, {"F_likecode", Text}, {"F_flag", Text}}},
        {"t_employee", {{"F_ID", Auto}, {"F_Code", Text}, {"F_Name", Text}, {"F_Sex", Text}, {"F_Duty", Text},
                        {"F_Dept", Text}, {"F_Address", Text}, {"F_Phone", Text}, {"F_Mem", Memo},
                        {"F_Flag", Bool}, {"F_imagePath", Text}, {"F_EmpImage", Blob}, {"F_birthday", Text}}},
        {"t_Goods", {{"F_ID", Auto}, {"F_code", Text}, {"F_name", Text}, {"F_type", Text}, {"F_typeID", Int},
                     {"F_spec", Text}, {"F_unit", Text}, {"F_address", Text}, {"F_price1", Dbl}, {"F_price2", Dbl},
                     {"F_amount", Dbl}, {"F_rate", Dbl}, {"F_mem", Memo}, {"F_flag", Bool},
                     {"F_IFduihuan", Bool}, {"F_dhJF", Dbl}}},
        {"T_goodJHrec", {{"F_ID", Auto}, {"F_GoodCode", Text}, {"F_editDate", Date}, {"F_amount", Dbl},
                         {"F_memo1", Text}, {"F_price1", Dbl}, {"F_price2", Dbl}, {"F_OperName", Text},
                         {"F_OperFlag", Int}}},
        {"t_ctInfo", {{"F_ID", Auto}, {"F_name", Text}, {"F_num", Int}, {"F_mem", Memo}}},
        {"t_czInfo", {{"F_ID", Auto}, {"F_CTname", Text}, {"F_CZcode", Text}, {"F_num", Text}, {"F_price", IntDbl},
                      {"F_mem", Memo}, {"F_flag", Bool}, {"F_status", Int}}},
        {"t_YuDingD", {{"F_ID", Auto}, {"F_YDcode", Text}, {"F_CTname", Text}, {"F_CZcode", Text},
                       {"F_YDtime", Date}, {"F_DDtime", Date}, {"F_BLtime", Date}, {"F_status", Int},
                       {"F_KHname", Text}, {"F_KHphone", Text}, {"F_KHZJtype", Text}, {"F_KHZJcode", Text},
                       {"F_KHunit", Text}, {"F_KHlaiyuan", Text}, {"F_memo1", Text}, {"F_YWemp", Text},
                       {"F_operEmp", Text}, {"F_IFhuiY", Bool}, {"F_HYcode", Text}}},
        {"t_kaiDanD", {{"F_ID", Auto}, {"F_KDcode", Text}, {"F_CTname", Text}, {"F_CZcode", Text},
                       {"F_ZDXFprice", Text}, {"F_KHname", Text}, {"F_KHphone", Text}, {"F_KHnum", Int},
                       {"F_RZnum", Int}, {"F_FWemp", Text}, {"F_KDtime", Date}, {"F_YDcode", Text},
                       {"F_IFhuiY", Bool}, {"F_HYcode", Text}, {"F_memo1", Memo}, {"F_status", Int},
                       {"F_operEmp", Text}, {"F_JZcode", Text}, {"F_JZtime", Date}, {"F_XFtype", Text},
                       {"F_AddJF", Dbl}, {"F_XFprice", Dbl}, {"F_MLprice", Dbl}, {"F_YSprice", Dbl},
                       {"F_memo2", Text}, {"F_JZstatus", Int}, {"F_SKtype", Text}, {"F_SKemp", Text}}},
        {"t_kaiDanDetail", {{"F_ID", Auto}, {"F_KDcode", Text}, {"F_czCode", Text}, {"F_ctName", Text},
                            {"F_KHname", Text}, {"F_KHphone", Text}, {"F_goodCode", Text}, {"F_goodName", Text},
                            {"F_type", Text}, {"F_spec", Text}, {"F_address", Text}, {"F_unit", Text},
                            {"F_rate", Dbl}, {"F_amount", Dbl}, {"F_price", Dbl}, {"F_totalprice", Dbl},
                            {"F_memo1", Memo}, {"F_date", Date}, {"F_flag", Int, "1"}, {"F_YWemp", Text}}},
        {"t_jieZ", {{"F_ID", Auto}, {"F_JZcode", Text}, {"F_JZdate", Date}, {"F_CZcode", Text}, {"F_KDcode", Text},
                    {"F_KHname", Text}, {"F_KHphone", Text}, {"F_SKtype", Text}, {"F_SKemp", Text},
                    {"F_YSprice", Dbl}, {"F_AddJF", Dbl}, {"F_KHZFprice", Dbl}, {"F_ZLprice", Dbl},
                    {"F_memo1", Text}, {"F_operEmp", Text}, {"F_HyCode", Text}, {"F_JZflag", Int}}},
        {"JiaoBanR", {{"F_ID", Auto}, {"F_fromDate", Date}, {"F_toDate", Date}, {"F_beginPrice", Dbl},
                      {"F_enterPrice", Dbl}, {"F_SJprice", Dbl}, {"F_BCprice", Dbl}, {"F_endPrice", Dbl},
                      {"F_banCI", Text}, {"F_JBemp", Text}, {"F_memo1", Text}}},
        {"t_member", {{"F_ID", Auto}, {"F_code", Text}, {"F_name", Text}, {"F_imagePath", Text}, {"F_sex", Text},
                      {"F_homephone", Text}, {"F_movephone", Text}, {"F_birthday", Date}, {"F_type", Text},
                      {"F_typeID", Int}, {"F_unit", Text}, {"F_address", Text}, {"F_postcode", Text},
                      {"F_minzu", Text}, {"F_email", Text}, {"F_hycode", Text}, {"F_jibie", Text}, {"F_rate", Dbl},
                      {"F_fromDate", Date}, {"F_toDate", Date}, {"F_OperName", Text}, {"F_hyJF", Dbl},
                      {"F_beginJF", Dbl}, {"F_hyXF", Cur}, {"F_beginXF", Cur}, {"F_hyJE", Dbl},
                      {"F_beginJE", Dbl}, {"F_mem", Memo}, {"F_useFlag", Bool}, {"F_SFZcode", Text},
                      {"F_HYstatus", Text}, {"F_YHtype", Text}, {"F_PSword", Text}, {"F_ZJname", Text},
                      {"F_ZJcode", Text}, {"F_empImage", Blob}, {"F_IFnew", Text}}},
        {"T_jibie", {{"F_ID", Auto}, {"F_code", Text}, {"F_name", Text}, {"F_rate", Dbl}, {"F_begin", Dbl},
                     {"F_end", Dbl}}},
        {"t_xuFeiRec", {{"F_ID", Auto}, {"F_empID", Int}, {"F_HYcode", Text}, {"F_editDate", Text},
                        {"F_JFprice", Dbl}, {"F_YHprice", Dbl}, {"F_OperName", Text}, {"F_memo1", Text}}},
        {"tempTotal", {{"F_XFdate", Date}, {"F_tempDate", Text}, {"F_XFtotal", Dbl}, {"F_CZcode", Text},
                       {"F_flag", Int}}},
        {"tempDetail", {{"F_JZcode", Text}, {"F_JZdate", Date}, {"F_CZcode", Text}, {"F_KDcode", Text},
                        {"F_KHname", Text}, {"F_KHphone", Text}, {"F_SKtype", Text}, {"F_SKemp", Text},
                        {"F_YSprice", Dbl}, {"F_operEmp", Text}, {"F_YWemp", Text}, {"F_HYcode", Text},
                        {"F_Flag", Int}}},
        {"t_RuZhuD", {{"F_ID", Auto}, {"F_Hycode", Text}}},
    };
    return t;
}

// Archives with the live table's columns; the live F_ID is kept as a plain integer.
const std::vector<std::pair<const char*, const char*>> kArchives = {
    {"t_YuDingDold", "t_YuDingD"},
    {"t_kaiDanDold", "t_kaiDanD"},
    {"t_kaiDanDetailold", "t_kaiDanDetail"},
    {"t_RuZhuDold", "t_RuZhuD"},
};

const Table* findTable(const QString& name)
{
    for (const Table& t : tables())
        if (name.compare(t.name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The same meaning on both backends. On the server, text that compares without regard to
// letter case is citext; its "C" collation folds ASCII letters only and orders by code point,
// as SQLite's NOCASE does, whatever the cluster's locale. Date-times stay text
// "yyyy-MM-dd HH:mm:ss" in the "C" collation, so text order is time order.
QString columnSql(const Col& c, bool archive, Schema::Backend backend)
{
    const bool server = backend == Schema::Backend::Server;
    QString type;
    switch (c.kind) {
    case Auto:
        type = archive ? "INTEGER"
            : server   ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                       : "INTEGER PRIMARY KEY AUTOINCREMENT";
        break;
    case Text:
    case Memo:
        type = server ? "CITEXT COLLATE \"C\"" : "TEXT COLLATE NOCASE";
        break;
    case Int:
        type = "INTEGER";
        break;
    case IntDbl:
        type = server ? "DOUBLE PRECISION" : "INTEGER";
        break;
    case Dbl:
    case Cur:
        type = "DOUBLE PRECISION";
        break;
    case Date:
        type = server ? "TEXT COLLATE \"C\"" : "TEXT";
        break;
    case Bool:
        type = "INTEGER NOT NULL DEFAULT 0";
        break;
    case Blob:
        type = server ? "BYTEA" : "BLOB";
        break;
    }
    QString sql = QString(c.name) + " " + type;
    if (c.def)
        sql += QString(" DEFAULT ") + c.def;
    return sql;
}

QString createTable(const QString& name, const Table& t, bool archive, Schema::Backend backend)
{
    QStringList cols;
    for (const Col& c : t.cols)
        cols << columnSql(c, archive, backend);
    return "CREATE TABLE " + name + " (" + cols.join(", ") + ")";
}

// Non-unique indexes on the columns screens look up, join or filter on. The line indexes on
// the consumption time also hold quantity and amount, so that the item reports' counts and sums
// over a period read the index alone; the line's id after the time gives the item details' order
// (time, then id), so that a page anywhere is found by its first row's values. Those on the
// item give the item totals in item order without sorting every line.
const QStringList kIndexes = {
    "OperLimit(F_OperName)", "LogRec(F_OperDate)", "cfg_Grid(F_name)", "t_code(F_type)",
    "t_treecode(F_flag, F_code)", "t_Goods(F_type)", "T_goodJHrec(F_GoodCode)", "t_czInfo(F_CTname)",
    "t_YuDingD(F_CZcode)", "t_YuDingD(F_DDtime)", "t_YuDingDold(F_YDcode)", "t_YuDingDold(F_CZcode)",
    "t_kaiDanD(F_CZcode)", "t_kaiDanD(F_JZtime)", "t_kaiDanD(F_KDtime)", "t_kaiDanDold(F_KDcode)",
    "t_kaiDanDold(F_CZcode)", "t_kaiDanDold(F_JZtime)", "t_kaiDanDold(F_KDtime)", "t_kaiDanDetail(F_KDcode)",
    "t_kaiDanDetail(F_czCode)", "t_kaiDanDetailold(F_KDcode)", "t_kaiDanDetailold(F_czCode)", "t_jieZ(F_KDcode)",
    // Covering: the takings of a period and of an operator's shift, a member's sums of
    // settlements and of top-ups, the lines of a period and of an item.
    "t_jieZ(F_JZdate, F_YSprice)", "t_jieZ(F_operEmp, F_JZdate, F_YSprice)", "t_jieZ(F_HyCode, F_JZflag, F_YSprice, F_AddJF)", "t_xuFeiRec(F_HYcode, F_YHprice)",
    "t_kaiDanDetail(F_date, F_ID, F_amount, F_totalprice)", "t_kaiDanDetailold(F_date, F_ID, F_amount, F_totalprice)",
    "t_kaiDanDetail(F_goodCode, F_goodName, F_unit, F_amount, F_totalprice)",
    "t_kaiDanDetailold(F_goodCode, F_goodName, F_unit, F_amount, F_totalprice)",
    // The archives keep the live rows' ids (their key there): a list sorted by a column no
    // index serves finds its rows by id.
    "t_kaiDanDold(F_ID)", "t_kaiDanDetailold(F_ID)",
    // The card look-ups (F_hycode = ?): the partial unique index serves no query whose condition
    // does not imply its own F_hycode <> ''.
    "t_member(F_hycode)",
    "JiaoBanR(F_toDate)", "t_RuZhuD(F_Hycode)", "t_RuZhuDold(F_Hycode)",
};

// Indexes of earlier versions that one above replaces.
const QStringList kReplacedIndexes = {
    "t_kaiDanDetail(F_date, F_amount, F_totalprice)", "t_kaiDanDetailold(F_date, F_amount, F_totalprice)",
};

// The values the system's rules keep unique. The text columns compare without regard to
// letter case, and so do these indexes.
struct UniqueRule {
    const char* index;
    const char* table;
    const char* column;
    const char* where; // partial index: only the rows that match
    const char* caption;
};
const std::vector<UniqueRule> kUniqueRules = {
    {"ux_ctinfo_name", "t_ctInfo", "F_name", nullptr, "餐厅名称"},
    {"ux_czinfo_code", "t_czInfo", "F_CZcode", nullptr, "餐桌编号"},
    {"ux_goods_code", "t_Goods", "F_code", nullptr, "商品编号"},
    {"ux_employee_code", "t_employee", "F_Code", nullptr, "员工编号"},
    {"ux_operlist_name", "OperList", "F_Name", nullptr, "操作员"},
    {"ux_member_hycode", "t_member", "F_hycode", "F_hycode <> ''", "会员卡号"},
    // Document numbers of the live tables; the archives keep whatever they were given.
    {"ux_yudingd_code", "t_YuDingD", "F_YDcode", nullptr, "预订单号"},
    {"ux_kaidand_code", "t_kaiDanD", "F_KDcode", nullptr, "开单单号"},
    {"ux_jiez_code", "t_jieZ", "F_JZcode", nullptr, "结帐单号"},
};

// Named after what they cover, so a file built from an older list gains the missing ones by name.
QString indexName(const QString& idx)
{
    QString name = "ix_" + idx.toLower();
    name.replace(QRegularExpression("[^a-z0-9]+"), "_");
    if (name.endsWith('_'))
        name.chop(1);
    return name;
}

QString plainIndexSql(const QString& idx)
{
    return QString("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(indexName(idx), idx);
}

QString uniqueIndexSql(const UniqueRule& r)
{
    QString sql = QString("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(%3)").arg(r.index, r.table, r.column);
    if (r.where)
        sql += QString(" WHERE ") + r.where;
    return sql;
}

bool exec(QSqlDatabase& db, const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery q;
    const SqlStatus status = Sql::run(db, q, sql, params);
    if (!status && error)
        *error = status.error + " | " + sql;
    return bool(status);
}

QList<QStringList> readTsv(const QString& resource)
{
    QList<QStringList> rows;
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool header = true;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (header) {
            header = false;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        rows << line.split('\t');
    }
    return rows;
}

} // namespace

Schema::ColumnType Schema::columnType(const QString& table, const QString& column)
{
    const Table* t = findTable(table);
    if (!t)
        return ColumnType::Unknown;
    for (const Col& c : t->cols) {
        if (column.compare(c.name, Qt::CaseInsensitive) != 0)
            continue;
        switch (c.kind) {
        case Auto:
            return ColumnType::Identity;
        case Text:
        case Memo:
            return ColumnType::Text;
        case Int:
            return ColumnType::Integer;
        case IntDbl:
        case Dbl:
        case Cur:
            return ColumnType::Number;
        case Date:
            return ColumnType::DateTime;
        case Bool:
            return ColumnType::Boolean;
        case Blob:
            return ColumnType::Binary;
        }
    }
    return ColumnType::Unknown;
}

QString Schema::declaredName(const QSqlField& field)
{
    const QString name = field.name();
    if (!Db::isServer())
        return name;
    for (const QString& c : columnsOf(field.tableName()))
        if (name.compare(c, Qt::CaseInsensitive) == 0)
            return c;
    for (const Table& t : tables())
        for (const Col& c : t.cols)
            if (name.compare(c.name, Qt::CaseInsensitive) == 0)
                return c.name;
    return name;
}

QList<QStringList> Schema::deliveredImportMapping()
{
    HewuInitResources();
    QList<QStringList> rows;
    for (const QStringList& r : readTsv(":/db/cfg_import.tsv"))
        if (r.size() >= 5)
            rows << r.mid(0, 5);
    return rows;
}

QStringList Schema::columnsOf(const QString& table)
{
    QString live = table;
    for (const auto& [archive, source] : kArchives)
        if (table.compare(archive, Qt::CaseInsensitive) == 0)
            live = source;
    QStringList names;
    if (const Table* t = findTable(live))
        for (const Col& c : t->cols)
            names << c.name;
    return names;
}

QString Schema::createTemporarySql(const QString& table)
{
    const Table* t = findTable(table);
    if (!t)
        return {};
    return createTable(t->name, *t, false, Db::isServer() ? Backend::Server : Backend::File).replace("CREATE TABLE ", "CREATE TEMP TABLE IF NOT EXISTS ");
}

QStringList Schema::createStatements(Backend backend)
{
    QStringList out;
    if (backend == Backend::Server)
        out << serverFunctions();
    for (const Table& t : tables())
        out << createTable(t.name, t, false, backend);
    for (const auto& [archive, source] : kArchives)
        out << createTable(archive, *findTable(source), true, backend);
    for (const QString& idx : kIndexes)
        out << plainIndexSql(idx);
    for (const UniqueRule& r : kUniqueRules)
        out << uniqueIndexSql(r);
    if (backend == Backend::Server)
        out << serverTriggers();
    return out;
}

QStringList Schema::ensureIndexes(const QSqlDatabase& db)
{
    QSqlQuery q;
    // Files built by earlier versions numbered their indexes; the named ones replace them.
    QStringList numbered;
    if (Sql::run(db, q, "select name from sqlite_master where type = 'index' and name glob 'ix_[0-9]*'"))
        while (q.next())
            numbered << q.value(0).toString();
    for (const QString& name : numbered)
        Sql::run(db, q, QString("DROP INDEX IF EXISTS \"%1\"").arg(name));
    for (const QString& idx : kIndexes)
        Sql::run(db, q, plainIndexSql(idx));
    for (const QString& idx : kReplacedIndexes)
        Sql::run(db, q, "DROP INDEX IF EXISTS " + indexName(idx));
    QStringList duplicates;
    for (const UniqueRule& r : kUniqueRules) {
        QSqlQuery q;
        const SqlStatus created = Sql::run(db, q, uniqueIndexSql(r));
        if (created || !created.duplicate)
            continue; // made, or impossible for another reason (a read-only file): nothing to say
        QString sql = QString("select %1 from %2 ").arg(r.column, r.table);
        if (r.where)
            sql += QString("where ") + r.where + " ";
        sql += QString("group by %1 having count(*) > 1 order by %1").arg(r.column);
        QStringList values;
        if (Sql::run(db, q, sql))
            while (q.next())
                values << q.value(0).toString();
        duplicates << QString::fromUtf8(r.caption) + QStringLiteral("：") + values.join(QStringLiteral("、"));
    }
    return duplicates;
}

QStringList Schema::serverFunctions()
{
    QStringList out{
        "CREATE EXTENSION IF NOT EXISTS citext",
        // SQLite's total(): the sum as a double, 0 over no rows.
        "CREATE OR REPLACE AGGREGATE total(double precision) (sfunc = float8pl, stype = float8, initcond = '0')",
        // Sums over text columns that hold numbers (the seat counts): the leading number of
        // each text, as SQLite reads it, 0 for a text without one.
        "CREATE OR REPLACE FUNCTION hewu_number(v text) RETURNS double precision LANGUAGE sql IMMUTABLE AS "
        "$$ select coalesce(substring(v from '^\\s*([-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?)')"
        "::double precision, 0) $$",
        "CREATE OR REPLACE FUNCTION hewu_add_text(acc double precision, v citext) RETURNS double precision "
        "LANGUAGE sql IMMUTABLE AS $$ select case when v is null then acc else coalesce(acc, 0) + hewu_number(v::text) end $$",
        "CREATE OR REPLACE AGGREGATE sum(citext) (sfunc = hewu_add_text, stype = double precision)",
        "CREATE OR REPLACE AGGREGATE total(citext) (sfunc = hewu_add_text, stype = double precision, initcond = '0')",
        // SQLite's group_concat(value [, separator]): the values that are not NULL, joined.
        "CREATE OR REPLACE FUNCTION hewu_concat(acc text, v text, sep text) RETURNS text LANGUAGE sql IMMUTABLE AS "
        "$$ select case when v is null then acc when acc is null then v else acc || sep || v end $$",
        "CREATE OR REPLACE FUNCTION hewu_concat(acc text, v text) RETURNS text LANGUAGE sql IMMUTABLE AS "
        "$$ select hewu_concat(acc, v, ',') $$",
        "CREATE OR REPLACE AGGREGATE group_concat(text, text) (sfunc = hewu_concat, stype = text)",
        "CREATE OR REPLACE AGGREGATE group_concat(text) (sfunc = hewu_concat, stype = text)",
        // A double joined into text reads as SQLite writes it: 15 significant digits, and a
        // whole number keeps its ".0" ("20.0", not "20").
        "CREATE OR REPLACE FUNCTION hewu_real_text(v double precision) RETURNS text LANGUAGE sql IMMUTABLE AS "
        "$$ select case when t ~ '[.eEN]' then t else t || '.0' end from (select v::numeric::text as t) as n $$",
    };
    // Operators of their own for number || text: without them an integer would reach the
    // double's operator through its implicit cast.
    const struct {
        const char* type;
        const char* reg;
        const char* asText;
    } numbers[] = {{"smallint", "int2", "%1::text"},
                   {"integer", "int4", "%1::text"},
                   {"bigint", "int8", "%1::text"},
                   {"numeric", "numeric", "%1::text"},
                   {"double precision", "float8", "hewu_real_text(%1)"}};
    QStringList operators;
    for (const auto& n : numbers) {
        out << QString("CREATE OR REPLACE FUNCTION hewu_cat(a %1, b text) RETURNS text LANGUAGE sql IMMUTABLE AS "
                       "$$ select %2 || b $$")
                   .arg(n.type, QString(n.asText).arg("a"))
            << QString("CREATE OR REPLACE FUNCTION hewu_cat(a text, b %1) RETURNS text LANGUAGE sql IMMUTABLE AS "
                       "$$ select a || %2 $$")
                   .arg(n.type, QString(n.asText).arg("b"));
        for (const auto& [left, right] : {std::pair{n.type, "text"}, std::pair{"text", n.type}}) {
            const QString l = left == QLatin1String("text") ? "text" : n.reg;
            const QString r = right == QLatin1String("text") ? "text" : n.reg;
            operators << QString("IF NOT EXISTS (select 1 from pg_operator where oprname = '||' and oprleft = "
                                 "'%1'::regtype and oprright = '%2'::regtype) THEN CREATE OPERATOR || "
                                 "(leftarg = %3, rightarg = %4, function = hewu_cat); END IF;")
                             .arg(l, r, left, right);
        }
    }
    out << "DO $$ BEGIN " + operators.join(' ') + " END $$";
    return out;
}

namespace {
// The tables whose changes the boards of the other terminals follow.
const char* const kNotifyingTables[] = {"t_czInfo", "t_kaiDanD", "t_kaiDanDetail"};
}

QStringList Schema::serverTriggers()
{
    // Every statement that changes the tables (a state, a table added, moved or deleted) or the
    // live orders and their lines (opened, lines saved or moved, settled) tells the listening
    // terminals; the server sends one notification per transaction.
    QStringList out{"CREATE OR REPLACE FUNCTION hewu_notify_tables() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN PERFORM pg_notify('hewu_tables', ''); RETURN NULL; END $$"};
    for (const char* table : kNotifyingTables)
        out << QString("CREATE OR REPLACE TRIGGER %1_notify AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                       "FOR EACH STATEMENT EXECUTE FUNCTION hewu_notify_tables()")
                   .arg(QString::fromLatin1(table).toLower(), QString::fromLatin1(table));
    return out;
}

void Schema::ensureServerTriggers(const QSqlDatabase& db)
{
    QSqlQuery q;
    QStringList names;
    for (const char* table : kNotifyingTables)
        names << "'" + QString::fromLatin1(table).toLower() + "_notify'";
    if (Sql::run(db, q, "select count(*) from pg_trigger where tgname in (" + names.join(',') + ")") && q.next()
        && q.value(0).toInt() == int(std::size(kNotifyingTables)))
        return;
    // A database made before the trigger existed gains it; without the right to create it the
    // board still shows what "房态刷新" loads.
    for (const QString& sql : serverTriggers())
        if (!Sql::run(db, q, sql))
            return;
}

bool Schema::createTables(QSqlDatabase& db, QString* error)
{
    const Backend backend = db.driverName() == QLatin1String("QPSQL") ? Backend::Server : Backend::File;
    for (const QString& sql : createStatements(backend))
        if (!exec(db, sql, {}, error))
            return false;
    return true;
}

bool Schema::insertDeliveredRows(QSqlDatabase& db, QString* error)
{
    auto run = [&](const QString& sql, const QVariantList& params = {}) { return exec(db, sql, params, error); };

    // The administrator's empty password is delivered as the empty stored form, which the first
    // login accepts and rewrites as a hash (as any password from an earlier version).
    if (!run("insert into OperList(F_Name,F_Mem,F_PassWord,F_flag,F_clFlag,F_carS) values(?,?,'',0,0,'')",
             {"admin", QStringLiteral("系统管理员")}))
        return false;

    const QList<QPair<QString, QString>> limits = {
        {Permission::Reserve, QStringLiteral("餐桌预订")},
        {Permission::OpenTable, QStringLiteral("餐桌开单")},
        {Permission::AddConsumption, QStringLiteral("增加消费")},
        {Permission::Checkout, QStringLiteral("顾客结单")},
        {Permission::CardTopUp, QStringLiteral("会员充值")},
        {Permission::CardLost, QStringLiteral("会员卡挂失")},
        {Permission::CardReplace, QStringLiteral("会员换卡")},
        {Permission::CardTransfer, QStringLiteral("会员卡转帐")},
    };
    for (const auto& [code, name] : limits)
        if (!run("insert into Limits(F_code,F_name,F_flag) values(?,?,1)", {code, name}))
            return false;

    // Twenty stored settings; positions 12, 13 and 14 are the decimal counts of
    // quantities, prices and amounts.
    for (int i = 1; i <= 20; ++i) {
        QString value = "0";
        if (i == 12)
            value = "2";
        else if (i == 13 || i == 14)
            value = "4";
        if (!run("insert into KeyValue(F_Value) values(?)", {value}))
            return false;
    }

    if (!run("insert into SysInfo(F_Code,F_Name,F_BakPath,F_Manager,F_Phone,F_HandPhone,F_Email,F_Homepage,"
             "F_Enroler,F_Mem,F_YG) values(?,?,?,?,?,?,?,?,?,?,1)",
             {QStringLiteral("禾梧餐厅"), QString(), QString(), QString(), QString(), QString(), QString(),
              QString(), QString(), QString()}))
        return false;

    const QList<QStringList> levels = {
        {"01", QStringLiteral("普通会员"), "1", "0", "999.99"},
        {"02", QStringLiteral("银卡会员"), "0.95", "1000", "4999.99"},
        {"03", QStringLiteral("金卡会员"), "0.9", "5000", "19999.99"},
        {"04", QStringLiteral("钻石会员"), "0.85", "20000", "9999999"},
    };
    for (const QStringList& l : levels)
        if (!run("insert into T_jibie(F_code,F_name,F_rate,F_begin,F_end) values(?,?,?,?,?)",
                 {l[0], l[1], l[2].toDouble(), l[3].toDouble(), l[4].toDouble()}))
            return false;

    // Starting entries of the short pick lists; the code list screen maintains them.
    const QList<QPair<QString, QStringList>> codes = {
        {"dept", {QStringLiteral("前厅部"), QStringLiteral("厨房部"), QStringLiteral("财务部"), QStringLiteral("管理部")}},
        {"empduty", {QStringLiteral("服务员"), QStringLiteral("收银员"), QStringLiteral("厨师"), QStringLiteral("领班"), QStringLiteral("经理")}},
        {"unit", {QStringLiteral("份"), QStringLiteral("盘"), QStringLiteral("瓶"), QStringLiteral("杯"), QStringLiteral("位"), QStringLiteral("次")}},
        {"goodtype", {QStringLiteral("热菜"), QStringLiteral("凉菜"), QStringLiteral("主食"), QStringLiteral("酒水"), QStringLiteral("服务类")}},
        {"sktype", {QStringLiteral("现金"), QStringLiteral("银行卡"), QStringLiteral("微信"), QStringLiteral("支付宝")}},
        {"xftype", {"1", "2", "5", "10"}},
        {"ifnew", {QStringLiteral("储值卡"), QStringLiteral("计次卡")}},
        {"minzu", {QStringLiteral("汉族"), QStringLiteral("回族"), QStringLiteral("满族"), QStringLiteral("蒙古族"), QStringLiteral("壮族")}},
        {"banci", {QStringLiteral("早班"), QStringLiteral("中班"), QStringLiteral("晚班")}},
    };
    for (const auto& [type, names] : codes)
        for (const QString& name : names)
            if (!run("insert into t_code(F_type,F_name) values(?,?)", {type, name}))
                return false;

    HewuInitResources();
    for (const QStringList& r : readTsv(":/db/cfg_grid.tsv")) {
        if (r.size() < 11)
            continue;
        if (!run("insert into cfg_Grid(F_name,F_FieldName,F_Caption,F_Width,F_Visible,F_ReadOnly,F_DisplayFormat,"
                 "F_FooterValue,F_FooterType,F_Alignment,F_Order) values(?,?,?,?,?,?,?,?,?,?,?)",
                 {r[0], r[1], r[2], r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6], r[7], r[8].toInt(),
                  r[9].toInt(), r[10].toInt()}))
            return false;
    }
    for (const QStringList& r : deliveredImportMapping()) {
        if (!run("insert into cfg_import(F_tablename,S_Field,F_FieldName,F_Field,F_iFlag) values(?,?,?,?,?)",
                 {r[0], r[1], r[2], r[3], r[4].toInt()}))
            return false;
    }
    return true;
}

bool Schema::buildDatabaseFile(const QString& path, QString* error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = "file exists: " + path;
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + ".part";
    // Leftovers of a run that was killed; an old journal would be rolled back into the new file.
    QFile::remove(tmp + "-journal");
    QFile::remove(tmp);
    // Made empty with mode 0600 before SQLite fills it: the data is never readable by others.
    if (!PrivateFiles::create(tmp)) {
        if (error)
            *error = "cannot create " + tmp;
        return false;
    }
    const QString name = "build-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(tmp);
        if (db.open()) {
            db.transaction();
            ok = createTables(db, error) && insertDeliveredRows(db, error);
            ok = ok ? db.commit() : (db.rollback(), false);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    return QFile::rename(tmp, path);
}

bool Schema::buildServerDatabase(QSqlDatabase& db, QString* error,
                                 const std::function<bool(QSqlDatabase&, QString*)>& more)
{
    QSqlQuery q;
    if (!Sql::run(db, q, "select count(*) from information_schema.tables where table_schema = current_schema()")
        || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.value(0).toInt() > 0) {
        if (error)
            *error = QStringLiteral("the database is not empty (it already holds tables)");
        return false;
    }
    q = QSqlQuery();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    const bool ok = createTables(db, error) && insertDeliveredRows(db, error) && (!more || more(db, error));
    if (ok && db.commit())
        return true;
    if (ok && error)
        *error = db.lastError().text();
    db.rollback();
    return false;
}
