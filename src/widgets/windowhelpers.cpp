#include "widgets/windowhelpers.h"
#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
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

QGroupBox* LabelledGroup(QWidget* parent, const QString& title, const QList<QPair<QString, QWidget*>>& rows)
{
    auto* g = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(g);
    int i = 0;
    for (const auto& [caption, w] : rows) {
        grid->addWidget(new QLabel(caption, g), i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return g;
}
