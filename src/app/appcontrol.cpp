#include "app/appcontrol.h"
#include <QApplication>
#include <QThread>

namespace {
bool g_exit = false;
}

void AppControl::requestExit()
{
    g_exit = true;
    // Leave a running event loop (a modal login, the main loop). Outside any loop the caller
    // returns to main(), which checks exitRequested(); calling exit() there would leave a quit
    // pending that makes every later modal loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QApplication::exit(0);
}

bool AppControl::exitRequested() { return g_exit; }
void AppControl::reset() { g_exit = false; }
