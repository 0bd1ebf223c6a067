#include "widgets/windowhelpers.h"
#include <QAction>
#include <QFileInfo>
#include <QWidget>

int PictureKind(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (!fileName.contains('.'))
        return 0;
    if (ext == QLatin1String("bmp"))
        return 1;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return 2;
    if (ext == QLatin1String("gif"))
        return 3;
    return 0;
}

void EnableListNavigation(QWidget* window, bool on)
{
    if (!window)
        return;
    static const char* const names[] = {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExpert"};
    for (const char* name : names) {
        // A tool button or the action behind it, whichever the window names so.
        if (auto* w = window->findChild<QWidget*>(name)) {
            w->setEnabled(on);
        } else if (auto* a = window->findChild<QAction*>(name)) {
            a->setEnabled(on);
        } else {
            return;
        }
    }
}
