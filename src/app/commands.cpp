#include "app/mainwindow.h"
#include "admin/databack.h"
#include "admin/dataclear.h"
#include "admin/dlgzhixingsql.h"
#include "admin/excelimport.h"
#include "admin/modpass.h"
#include "admin/opergl.h"
#include "admin/rzlistgl.h"
#include "admin/userinfo.h"
#include "data/codes.h"
#include "frontdesk/addxiaofeiedit.h"
#include "frontdesk/canzhuojzedit.h"
#include "frontdesk/canzhuostatus.h"
#include "frontdesk/cykaidanedit.h"
#include "frontdesk/cykaidanman.h"
#include "frontdesk/cyyudingedit.h"
#include "frontdesk/cyyudingman.h"
#include "frontdesk/dlgjiaobanedit.h"
#include "members/frmjibieset.h"
#include "members/hycltman.h"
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
#include "widgets/windowhelpers.h"

// The screens behind the menu commands. One line per screen, for example
//
//   w->setCommand("Action101",
//                 [w] { TFrmMain::openModal(new TFrmUserInfo(w), FormPlacement::OverMainWindow); },
//                 QStringLiteral("宾馆档案管理！"));
//
// openModal places the window, shows it modally and deletes it; the log text (when given) is
// written after the window has closed. The table status board is made by the factory given
// to setBoardFactory; the screens its actions open are given to the board when it is made:
//
//   w->setBoardFactory([] { return new TfrmCanZhuoStatus(nullptr, BoardScreens{...}); });
//
// and the main window's "增加消费" / "顾客结单" follow with w->enableBoardCommands(true).
void wireCommands(TFrmMain* w)
{
    // The front desk: the board's actions open their screens; the main window's "增加消费" and
    // "顾客结单" act through the board.
    w->setBoardFactory([] {
        BoardScreens screens;
        screens.reserve = [](QWidget* board) { return TfrmCYyudingEdit::run(board, EditorMode::NewForBoardTable); };
        screens.openTable = [](QWidget* board, int mode) { return TfrmCyKaiDanEdit::run(board, mode); };
        screens.addConsumption = [](QWidget* board) { return TfrmAddXiaoFeiEdit::run(board); };
        screens.checkout = [](QWidget* board) { return TfrmCanZhuoJZedit::run(board); };
        return new TfrmCanZhuoStatus(nullptr, screens);
    });
    w->enableBoardCommands(true);
    w->setCommand("Action302", [w] { OpenCYyudingMan(w); });
    w->setCommand("Action303", [w] { OpenCyKaiDanMan(w); });
    w->setCommand("Action112", [w] {
        TdlgJiaoBanEdit::run(w, [w](QWidget* parent) { w->changeOperator(parent); });
    });
    w->setCommand("Action201", [w] { OpenEmpMan(w); });
    w->setCommand("Action202", [w] { OpenFangTaiSet(w); }, QStringLiteral("房台信息资料设置！"));
    w->setCommand("Action203", [w] { OpenHYcltMan(w); });
    w->setCommand("Action113", [w] { OpenJiBieSet(w); });
    w->setCommand("Action204", [w] { OpenGoodSet(w); }, QStringLiteral("项目服务资料设置！"));
    w->setCommand("Action205", [w] { OpenCodeMan(w); });

    // Administration.
    const int over = FormPlacement::OverMainWindow;
    w->setCommand("Action101", [w, over] { TFrmMain::openModal(new TFrmUserInfo(w), over); },
                  QStringLiteral("宾馆档案管理！"));
    w->setCommand("Action102", [w, over] { TFrmMain::openModal(new TfrmModPass(w), over); });
    w->setCommand("Action103", [w, over] { TFrmMain::openModal(new TfrmOperGl(w), over); });
    w->setCommand("Action106", [w, over] {
        auto* screen = new TFrmDataBack(w->BackupOnClose, w);
        QObject::connect(screen, &TFrmDataBack::backupOnCloseChanged, w, [w](int ibak) { w->BackupOnClose = ibak; });
        QObject::connect(screen, &TFrmDataBack::restartRequested, w, &TFrmMain::endProgram);
        QObject::connect(screen, &TFrmDataBack::databaseRestored, w, &TFrmMain::connectionReopened);
        TFrmMain::openModal(screen, over);
    });
    w->setCommand("Action107", [w, over] { TFrmMain::openModal(new TFrmDataClear(w), over); },
                  QStringLiteral("系统资料清理！"));
    w->setCommand("Action108", [w, over] { TFrmMain::openModal(new TfrmExcelImport("t_employee", w), over); },
                  QStringLiteral("导入员工资料！"));
    w->setCommand("Action109", [w, over] { TFrmMain::openModal(new TfrmExcelImport("t_CZinfo", w), over); },
                  QStringLiteral("导入餐桌档案信息！"));
    w->setCommand("Action104", [w, over] { TFrmMain::openModal(new TfrmRZlistGL(w), over); },
                  QStringLiteral("操作员日志管理！"));
    w->setCommand("SQL1", [w, over] { TFrmMain::openModal(new TDlgZhiXingSQL(w), over); });
    w->setCommand("Action401", [w] { TFrmMain::openModal(new TfrmYingYeDetailTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action402", [w] { TFrmMain::openModal(new TfrmYingYeTotalTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action403", [w] { TFrmMain::openModal(new TfrmCanZhuoDetailTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action404", [w] { TFrmMain::openModal(new TfrmCanZhuoTotalTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action405", [w] { TFrmMain::openModal(new TfrmGoodDetailTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action406", [w] { TFrmMain::openModal(new TfrmGoodTotalTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action407", [w] { TFrmMain::openModal(new TfrmFWempDetailTJ(w), FormPlacement::OverMainWindow); });
    w->setCommand("Action408", [w] { TFrmMain::openModal(new TfrmFWempTotalTJ(w), FormPlacement::OverMainWindow); });
}
