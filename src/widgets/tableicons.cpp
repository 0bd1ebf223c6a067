/*
 * Gives each table state a picture from the icon resources, building each QIcon once and reusing
 * it for every later call.
 */
#include "widgets/tableicons.h"
#include "data/apppaths.h"
#include <QStringList>

namespace TableState {

namespace {
QString iconFile(int status)
{
    static const QStringList files = {":/icons/table_free.png", ":/icons/table_reserved.png",
                                      ":/icons/table_occupied.png", ":/icons/table_stopped.png",
                                      ":/icons/table_other.png"};
    // States below 0 or above OutOfService use the last, "other" file.
    return files[status >= 0 && status <= OutOfService ? status : 4];
}
}

QIcon icon(int status)
{
    // Built once per picture: the board adds hundreds of items on every reload.
    static QIcon icons[5];
    const int i = status >= 0 && status <= OutOfService ? status : 4;
    // A slot is loaded on first use, and later calls return the cached icon.
    if (icons[i].isNull()) {
        HewuInitResources();
        icons[i] = QIcon(iconFile(status));
    }
    return icons[i];
}

QPixmap pixmap(int status, int size) { return icon(status).pixmap(size, size); }
}
