/*
 * Shows the About dialog: a painted banner over a column of wrapped labels and an OK button. The
 * labels give the name and version, the contact lines, the rights notice, a description, and where
 * the data lives. A link activated in the contact lines reaches linkActivated, which opens the
 * help file that ships with the program for the "help" anchor.
 */
#include "admin/aboutinfo.h"
#include "data/appinfo.h"
#include "data/apppaths.h"
#include "data/database.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
class AboutBanner : public QWidget {
public:
    explicit AboutBanner(QWidget* parent) : QWidget(parent) { setFixedHeight(72); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs left to right across the full width, from dark red-brown to amber.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(140, 40, 20));
        g.setColorAt(1, QColor(214, 138, 60));
        p.fillRect(rect(), g);
        // a plate with chopsticks
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(255, 255, 255, 60));
        // There are two concentric circles, of radius 24 and 14, centred 44 px from the left edge.
        // The outer one ends at x = 68.
        p.drawEllipse(QPointF(44, height() / 2.0), 24, 24);
        p.drawEllipse(QPointF(44, height() / 2.0), 14, 14);
        p.drawLine(QPointF(74, 14), QPointF(80, height() - 14));
        p.drawLine(QPointF(82, 14), QPointF(86, height() - 14));
        QFont f = font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text starts 104 px in, which clears both the plate and the second chopstick, whose
        // line reaches x = 86.
        p.drawText(rect().adjusted(104, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("禾梧餐饮管理软件"));
    }
};

// Which of the two layouts runs and where its data is, so that a backup or a move to another
// machine knows what to take.
QString dataPlaceText()
{
    const QString mode = AppPaths::installed()
        ? QStringLiteral("运行方式：安装版（数据保存在用户的数据文件夹中）")
        : QStringLiteral("运行方式：便携版（数据保存在程序文件夹中）");
    // When no database path is set, the default database path is shown instead.
    const QString database = Db::isServer()
        ? QStringLiteral("数据库服务器：") + Db::server().address()
        : QStringLiteral("数据库文件：") + QDir::toNativeSeparators(Db::path().isEmpty() ? AppPaths::defaultDatabasePath() : Db::path());
    // The paths are HTML-escaped because the label renders rich text, with <br> breaking the
    // lines.
    return mode + QStringLiteral("<br>数据文件夹：") + QDir::toNativeSeparators(AppPaths::dataDir()).toHtmlEscaped()
        + QStringLiteral("<br>") + database.toHtmlEscaped();
}

QLabel* line(const QString& text, QWidget* parent, const char* name)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    // The fixed width with word wrap makes long paths and sentences wrap instead of widening the
    // dialog.
    l->setFixedWidth(400);
    return l;
}
}

TfrmAboutInfo::TfrmAboutInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAboutInfo");
    setWindowTitle(QStringLiteral("关于我们"));
    auto* outer = new QVBoxLayout(this);
    // With SetFixedSize the dialog takes its content's size and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // There is no top or side margin, so the banner spans the whole dialog edge to edge.
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(new AboutBanner(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 0);
    body->setSpacing(6);
    outer->addLayout(body);

    Label1 = line(AppInfo::softName() + AppInfo::softVersion(), this, "Label1");
    QFont big = Label1->font();
    big.setPixelSize(16);
    big.setBold(true);
    Label1->setFont(big);
    body->addWidget(Label1);

    // There is no vendor web site or mailbox: the links lead to the help that ships with the program.
    lblWeb = line(QStringLiteral("网站：暂无。使用说明见 <a href=\"help\">随软件提供的帮助文件</a>"), this, "lblWeb");
    lblEmail = line(QStringLiteral("电子邮箱：暂无"), this, "lblEmail");
    lblPhone = line(QStringLiteral("技术支持：请联系为您安装本软件的供应商"), this, "lblPhone");
    // All three labels accept link clicks, though only lblWeb currently holds a link.
    for (QLabel* l : {lblWeb, lblEmail, lblPhone}) {
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(l, &QLabel::linkActivated, this, &TfrmAboutInfo::linkActivated);
        body->addWidget(l);
    }
    lblRights = line(QStringLiteral("本软件受著作权法保护，未经许可不得复制或传播。"), this, "lblRights");
    body->addWidget(lblRights);

    lblText = line(QStringLiteral("本软件用于餐厅前台：餐桌桌态、预订、开单、点菜消费、结账收款、"
                                  "会员储值卡、交班和营业统计，以及基础资料维护、操作员权限、"
                                  "工作日志、数据备份与恢复。所有数据保存在本机的一个数据库文件中。"),
                   this, "lblText");
    lblText->setFrameShape(QFrame::StyledPanel);
    lblText->setMargin(8);
    body->addSpacing(4);
    body->addWidget(lblText);

    lblDataPlace = line(dataPlaceText(), this, "lblDataPlace");
    // The label is selectable so the folder and database paths can be copied.
    lblDataPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(lblDataPlace);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName("btnOk");
    // As the default button, OK accepts the dialog when Enter is pressed.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 8, 20, 0);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    outer->addLayout(buttons);
    DispFormPos(this, FormPlacement::ScreenCentre);
}

void TfrmAboutInfo::linkActivated(const QString& link)
{
    // The "help" anchor from lblWeb maps to the help file. Any other link is passed on unchanged.
    OpenWithProgram(link == QLatin1String("help") ? AppInfo::helpFilePath() : link);
}
