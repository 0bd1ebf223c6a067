/*
 * The loss-report password dialog. It reuses TDLGhyPSD's check through the protected constructor
 * with its own captions, and its ask() runs it modally over the main window.
 */
#include "members/dlghypsd1.h"
#include "widgets/windowhelpers.h"

TDLGhyPSD1::TDLGhyPSD1(const MemberRecord& member, QWidget* parent)
    : TDLGhyPSD(member, QStringLiteral("会员挂失"), QStringLiteral("会员卡密码："), parent)
{
    setObjectName("DLGhyPSD1");
}

bool TDLGhyPSD1::ask(QWidget* parent, const MemberRecord& member)
{
    TDLGhyPSD1 dlg(member, parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    return dlg.exec() == QDialog::Accepted;
}
