#include "app/appcontrol.h"
#include <QApplication>

namespace {
bool g_exit = false;
}

void AppControl::requestExit()
{
    g_exit = true;
    QApplication::exit(0);
}

bool AppControl::exitRequested() { return g_exit; }
void AppControl::reset() { g_exit = false; }
