/*
 * Returns the one program-wide CurrentTable, built empty on first call.
 */
#include "frontdesk/currenttable.h"

CurrentTable& CurTable()
{
    static CurrentTable current;
    return current;
}
