#pragma once
#include <QString>
#include <QStringList>

struct SqlStatus;

// The login values: who is working and the settings read once at login.
struct LoginValues {
    QString OperName;
    QString CompanyName;
    bool bAutoEmpCode = false;
    QStringList KeyValues = QStringList(21); // positions 1..20; index 0 unused
    QString QtyFormat;
    QString PriceFormat;
    QString AmountFormat;

    bool isAdministrator() const { return OperName.trimmed().toLower() == QLatin1String("admin"); }
    // Reads the settings of the login: the enterprise name and the automatic employee numbers
    // (SysInfo), the first 20 key values and the number formats they give. Each part that
    // cannot be read keeps its value; the first failure is returned.
    SqlStatus loadSettings();
};

// The table selected on the table status board. The board writes these values; reservation,
// opening, consumption and checkout read them. Empty (state 0) at start.
struct CurrentTable {
    QString sCurCZcode;   // code of the selected table
    int iCurCZstatus = 0; // its state as the board shows it (a TableState code)
    QString sCurCZstatus; // the state word
    QString sCurKDcode;   // latest order of the table; meaningful while the table is occupied
};

// The program-wide values of one run: the login values and the board's current-table context.
class Session {
public:
    LoginValues login;
    CurrentTable table;

    static Session& current();
    // Back to the state at start: nobody logged in, no table selected (tests call this).
    static void reset();
};

// Shorthands for the parts of the current session.
inline LoginValues& Login() { return Session::current().login; }
inline CurrentTable& CurTable() { return Session::current().table; }
