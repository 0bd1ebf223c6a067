#include "admin/services/enterprise.h"
#include "data/session.h"
#include <QSqlError>
#include <QSqlQuery>

namespace Enterprise {

SqlValue<EnterpriseInfo> load()
{
    return Sql::firstRow<EnterpriseInfo>(
        "select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem from SysInfo "
        "order by F_ID",
        {}, [](const QSqlQuery& q) {
            EnterpriseInfo i;
            QString* fields[] = {&i.code,     &i.name,  &i.manager, &i.phone, &i.handPhone,
                                 &i.homepage, &i.email, &i.enroler, &i.mem};
            for (int c = 0; c < 9; ++c)
                *fields[c] = q.value(c).toString();
            return i;
        });
}

SqlStatus save(const EnterpriseInfo& i)
{
    const SqlStatus s = Sql::exec(
        "Update SysInfo Set F_Code = ?,F_Name = ?,F_Manager = ?,F_Phone = ?,F_HandPhone = ?,F_HomePage = ?,"
        "F_Email = ?,F_Enroler = ?,F_Mem = ?",
        {i.code.trimmed(), i.name.trimmed(), i.manager.trimmed(), i.phone.trimmed(), i.handPhone.trimmed(),
         i.homepage.trimmed(), i.email.trimmed(), i.enroler.trimmed(), i.mem.trimmed()});
    if (!s)
        return s;
    const SqlValue<QString> company = Sql::text("select f_code from SysInfo order by F_ID");
    if (!company)
        return company;
    Login().CompanyName = company.valueOr(QString());
    return s;
}

bool isPlausibleEmail(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-'
            || u == '.' || u == '_' || u == '@';
        if (!ok)
            return false;
    }
    const qsizetype at = text.indexOf('@');
    if (at <= 0 || text.contains(QLatin1String("..")))
        return false;
    const QString domain = text.mid(at + 1);
    const qsizetype dot = domain.indexOf('.');
    return domain.size() >= 4 && dot >= 0 && dot + 1 < domain.size() - 2;
}

QString homePageAddress(const QString& text)
{
    const QString page = text.trimmed();
    if (page.isEmpty())
        return {};
    if (page.contains(QLatin1String("http:"), Qt::CaseInsensitive)
        || page.contains(QLatin1String("https:"), Qt::CaseInsensitive))
        return page;
    return "http://" + page;
}

QString mailAddress(const QString& text)
{
    const QString address = text.trimmed();
    return isPlausibleEmail(address) ? "mailto:" + address + "?subject" : QString();
}
}

namespace SqlConsole {
SqlStatus execute(const QString& statement)
{
    QSqlQuery q;
    const SqlStatus s = Sql::run(q, statement);
    if (s)
        return s;
    const QString text = q.lastError().databaseText().trimmed();
    return SqlStatus::failure(text.isEmpty() ? s.error : text);
}
}
