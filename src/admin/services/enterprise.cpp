/*
 * Reads and writes the enterprise record in SysInfo, and turns its home page and e-mail fields
 * into addresses to open; it also runs a statement typed into the SQL console. load reads the
 * first row by F_ID, while save updates every row and then reads F_Code back into the login's
 * CompanyName, so both calls work on the same table. mailAddress only builds an address for text
 * that isValidEmail accepts.
 */
#include "admin/services/enterprise.h"
#include "data/session.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <QSqlQuery>

namespace Enterprise {

SqlValue<EnterpriseInfo> load()
{
    return Sql::firstRow<EnterpriseInfo>(
        "select F_Code,F_Name,F_Manager,F_Phone,F_HandPhone,F_Homepage,F_Email,F_Enroler,F_Mem from SysInfo "
        "order by F_ID",
        {}, [](const QSqlQuery& q) {
            EnterpriseInfo i;
            // Pointers in the order of the select's columns, so column c fills fields[c]; the
            // bound 9 below must match both this list and the select.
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
    // A failed update returns at once and leaves CompanyName as it was.
    if (!s)
        return s;
    const SqlValue<QString> company = Sql::text("select f_code from SysInfo order by F_ID");
    // The update has succeeded here, but a failed read-back is what the caller gets.
    if (!company)
        return company;
    Login().CompanyName = company.valueOr(QString());
    return s;
}

bool isValidEmail(const QString& text)
{
    if (text.size() > 254)
        return false;
    const qsizetype at = text.lastIndexOf('@');
    if (at <= 0 || at > 64)
        return false;
    // The local part: runs of the characters an address holds unquoted, joined by single dots.
    static const QRegularExpression local(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*\\z"));
    // The domain: labels of letters, digits and inner hyphens; the last one, the top-level
    // domain, of two letters or more.
    static const QRegularExpression domain(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}\\z"));
    return local.match(text.left(at)).hasMatch() && domain.match(text.mid(at + 1)).hasMatch();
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
    // Characters that mean something in an address of the web (%, ?, #, &, /) are escaped.
    return isValidEmail(address)
        ? "mailto:" + QString::fromLatin1(QUrl::toPercentEncoding(address, "!$'*+=^`{|}~@")) + "?subject"
        : QString();
}
}

namespace SqlConsole {
SqlStatus execute(const QString& statement)
{
    QSqlQuery q;
    const SqlStatus s = Sql::run(q, statement);
    if (s)
        return s;
    // The database's own message is preferred; when the driver gives none, the status's error text
    // is kept.
    const QString text = q.lastError().databaseText().trimmed();
    return SqlStatus::failure(text.isEmpty() ? s.error : text);
}
}
