#include "app/mainwindow.h"

// The screens behind the menu commands. One line per screen, for example
//
//   w->setCommand("Action101", [w] { TFrmMain::openModal(new TFrmUserInfo(w), 1); },
//                 QStringLiteral("宾馆档案管理！"));
//
// openModal places the window, shows it modally and deletes it; the log text (when given) is
// written after the window has closed. The table status board is set with
// w->setBoardFactory([] { return new TfrmCanZhuoStatus; }).
void wireCommands(TFrmMain* w)
{
    Q_UNUSED(w);
}
