/*
 * Gives each table status code its display word, and the word the board captions use.
 */
#include "data/tablestate.h"

namespace TableState {

QString word(int status)
{
    switch (status) {
    case Free:
        return QStringLiteral("空桌");
    case Reserved:
        return QStringLiteral("预订");
    case Occupied:
        return QStringLiteral("占用");
    case OutOfService:
        return QStringLiteral("停用");
    default:
        return QStringLiteral("其他");
    }
}

QString captionWord(int status)
{
    // Only codes 1 to 3 keep their own word here, so 0, 7 or -1 all caption as Free.
    return status >= Reserved && status <= OutOfService ? word(status) : word(Free);
}
}
