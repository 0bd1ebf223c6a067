#pragma once
#include <QString>

// The table selected on the table status board, program-wide. The board writes these values;
// reservation, opening, consumption and checkout read them. Empty (state 0) at start.
struct CurrentTable {
    QString sCurCZcode;   // code of the selected table
    int iCurCZstatus = 0; // its state as the board shows it (0 free, 1 reserved, 2 occupied, 3 out of service)
    QString sCurCZstatus; // the state word
    QString sCurKDcode;   // latest order of the table; meaningful while iCurCZstatus is 2
};

CurrentTable& CurTable();
