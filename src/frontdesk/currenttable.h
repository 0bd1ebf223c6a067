#pragma once
#include <QString>

// The table selected on the table status board; the consumption and checkout screens work
// on this table and on its order with the greatest order number.
struct CurrentTable {
    QString sCurCZcode;
    int iCurCZstatus = -1;
    QString sCurCZstatus;
    QString sCurKDcode;
};

CurrentTable& CurTable();
