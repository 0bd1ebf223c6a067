/*
 * Maps a file name to a picture kind by its last extension only. Surrounding spaces and folders
 * are ignored.
 */
#include "app/windowhelpers.h"
#include <QFileInfo>

int PictureKind(const QString& fileName)
{
    const QString name = QFileInfo(fileName.trimmed()).fileName();
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return 0;
    // For example, "photo.JPEG" gives 2 and "a.gif.txt" gives 0.
    const QString ext = name.mid(dot).toLower();
    if (ext == QLatin1String(".bmp"))
        return 1;
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return 2;
    if (ext == QLatin1String(".gif"))
        return 3;
    return 0;
}
