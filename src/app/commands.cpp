#include "app/mainwindow.h"
#include "frontdesk/canzhuostatus.h"
#include "reference/codeman.h"
#include "reference/empman.h"
#include "reference/fangtaiset.h"
#include "reference/goodset.h"
#include "reports/canzhuodetailtj.h"
#include "reports/canzhuototaltj.h"
#include "reports/fwempdetailtj.h"
#include "reports/fwemptotaltj.h"
#include "reports/gooddetailtj.h"
#include "reports/goodtotaltj.h"
#include "reports/yingyedetailtj.h"
#include "reports/yingyetotaltj.h"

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
    w->setBoardFactory(CreateCanZhuoStatus);
    w->setCommand("Action201", [w] { OpenEmpMan(w); });
    w->setCommand("Action202", [w] { OpenFangTaiSet(w); }, QStringLiteral("房台信息资料设置！"));
    w->setCommand("Action204", [w] { OpenGoodSet(w); }, QStringLiteral("项目服务资料设置！"));
    w->setCommand("Action205", [w] { OpenCodeMan(w); });
    w->setCommand("Action401", [w] { TFrmMain::openModal(new TfrmYingYeDetailTJ(w), 1); });
    w->setCommand("Action402", [w] { TFrmMain::openModal(new TfrmYingYeTotalTJ(w), 1); });
    w->setCommand("Action403", [w] { TFrmMain::openModal(new TfrmCanZhuoDetailTJ(w), 1); });
    w->setCommand("Action404", [w] { TFrmMain::openModal(new TfrmCanZhuoTotalTJ(w), 1); });
    w->setCommand("Action405", [w] { TFrmMain::openModal(new TfrmGoodDetailTJ(w), 1); });
    w->setCommand("Action406", [w] { TFrmMain::openModal(new TfrmGoodTotalTJ(w), 1); });
    w->setCommand("Action407", [w] { TFrmMain::openModal(new TfrmFWempDetailTJ(w), 1); });
    w->setCommand("Action408", [w] { TFrmMain::openModal(new TfrmFWempTotalTJ(w), 1); });
}
