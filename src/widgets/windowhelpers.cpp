/*
 * Window-placement and small window-state helpers. DispFormPos sizes a window and picks a centre
 * by placement: the screen, or the visible main window above the form's parent. It then pushes the
 * window inside the screen's available area. PictureKind and EnableListNavigation are independent
 * lookups, on a file name and on named children.
 */
#include "widgets/windowhelpers.h"
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QWidget>

int PictureKind(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // A name with no dot at all has no extension and gives 0.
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
            // The loop stops at the first name found neither as a widget nor as an action, so
            // later names keep their state.
            return;
        }
    }
}

namespace {
QRect availableArea(QWidget* form)
{
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a fixed 1280 by 800 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

QWidget* mainWindowFor(QWidget* form)
{
    QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    // Only a visible top-level window other than the form itself counts as the main window.
    if (owner && owner != form && owner->isVisible())
        return owner;
    return nullptr;
}
}

void DispFormPos(QWidget* form, int placement)
{
    if (!form)
        return;
    // A window laid out but never resized has no real size until it is shown: take the
    // size its layout asks for, so that centring uses the size the window will have.
    if (form->layout())
        form->layout()->activate();
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    const QRect area = availableArea(form);
    QSize size = form->size().boundedTo(area.size());
    QRect target;
    if (placement == FormPlacement::Large) {
        // Large takes 90 percent of each side, not below the minimum size; an area of 1920 by 1040
        // gives 1728 by 936.
        size = QSize(area.width() * 9 / 10, area.height() * 9 / 10).expandedTo(form->minimumSize());
        target = QRect(QPoint(0, 0), size.boundedTo(area.size()));
        target.moveCenter(area.center());
    } else if (placement == FormPlacement::OverMainWindow && mainWindowFor(form)) {
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(mainWindowFor(form)->frameGeometry().center());
    } else {
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(area.center());
    }
    // keep the whole window on the screen
    if (target.right() > area.right())
        target.moveRight(area.right());
    if (target.bottom() > area.bottom())
        target.moveBottom(area.bottom());
    if (target.left() < area.left())
        target.moveLeft(area.left());
    if (target.top() < area.top())
        target.moveTop(area.top());
    form->resize(target.size());
    form->move(target.topLeft());
}
