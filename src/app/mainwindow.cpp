#include "app/mainwindow.h"
#include "app/helperlib/helperlib.h"
#include "app/operlogin.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/session.h"
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

namespace {
TFrmMain* g_main = nullptr;
const QString kSoftName = QStringLiteral("禾梧餐饮管理软件 ");
const QString kSoftVersion = QStringLiteral("v1.82(企业版) ");
}

TFrmMain* TFrmMain::instance() { return g_main; }

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName("FrmMain");
    setWindowTitle(QStringLiteral("禾梧餐饮娱乐管理软件(企业版)"));
    resize(1022, 738);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiArea");
    setCentralWidget(m_mdi);

    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    setStatusBar(bar);
    const int widths[4] = {120, 120, 120, 160};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QString("StatusPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        if (i < 4) {
            m_panels[i]->setFixedWidth(widths[i]);
            bar->addWidget(m_panels[i]);
        } else {
            m_panels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            bar->addWidget(m_panels[i], 1);
        }
    }
    m_panels[0]->setText(QStringLiteral(" 当前用户"));
    m_panels[2]->setText(QStringLiteral(" 当前日期时间"));
    m_panels[4]->setText(QStringLiteral("禾梧餐饮管理软件(企业版)  技术支持：请联系您的软件供应商"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    TfrmOperLogin::setAfterLogin([this] {
        setPanelText(1, Login().OperName);
        setPanelText(3, Clock::today().startOfDay().toString("yyyy-MM-dd HH:mm:ss"));
    });
    ConfigIni::reopenShared();
    DispFormPos(this, 2);
}

QString TFrmMain::panelText(int panel) const { return m_panels[panel]->text(); }
void TFrmMain::setPanelText(int panel, const QString& text) { m_panels[panel]->setText(text); }

void TFrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    setWindowTitle(kSoftName + kSoftVersion);
    setPanelText(1, " " + Login().OperName);
    Timer1Timer();
    BackupOnClose = ConfigIni::shared().readInteger("config", "ibak", 0);
    Timer1->start();
}

void TFrmMain::Timer1Timer() { setPanelText(3, " " + Clock::now().toString("yyyy-MM-dd HH:mm:ss")); }

void TFrmMain::closeEvent(QCloseEvent* e)
{
    if (ShowMess(QStringLiteral("真的要退出“") + kSoftName + QStringLiteral("”软件吗？"), 1) != 1) {
        e->ignore();
        return;
    }
    e->accept();
}
