/*
 * Maps a TableState code to its Chinese word, its caption word and its board picture. Codes
 * outside the known states fall back to "其他" and a shared picture. Icons are cached per picture
 * and built on first use.
 */
#include "frontdesk/tablestate.h"
#include "data/apppaths.h"
#include <QStringList>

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
    // Codes below Reserved or above OutOfService, unknown ones included, are captioned with the
    // free word.
    return status >= Reserved && status <= OutOfService ? word(status) : word(Free);
}

namespace {
QString iconFile(int status)
{
    static const QStringList files = {":/icons/table_free.png", ":/icons/table_reserved.png",
                                      ":/icons/table_occupied.png", ":/icons/table_stopped.png",
                                      ":/icons/table_other.png"};
    // The list is indexed by the state code itself; any other code takes the last picture.
    return files[status >= 0 && status <= OutOfService ? status : 4];
}
}

QIcon icon(int status)
{
    // Built once per picture: the board adds hundreds of items on every reload.
    static QIcon icons[5];
    const int i = status >= 0 && status <= OutOfService ? status : 4;
    // HewuInitResources runs before a picture is first loaded from the resources.
    if (icons[i].isNull()) {
        HewuInitResources();
        icons[i] = QIcon(iconFile(status));
    }
    return icons[i];
}

QPixmap pixmap(int status, int size) { return icon(status).pixmap(size, size); }
}
