/*
 * Shows a fixed-size, frameless splash window centred on the primary screen, with one status label
 * near its bottom edge drawn over a painted background. The startup code calls setStatus as it
 * works. The label repaints at once, so the new text appears even while the caller keeps the main
 * thread busy.
 */
#include "app/splash.h"
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    setFixedSize(470, 294);
    Label1 = new QLabel(QStringLiteral("系统正在启动，请稍候 ....."), this);
    Label1->setObjectName("Label1");
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    Label1->setFont(f);
    Label1->setStyleSheet("color: black; background: transparent;");
    // The label spans x 30..450 of the 470-pixel width and y 261..281 of the 294-pixel height,
    // which puts it along the bottom edge.
    Label1->setGeometry(30, 261, 420, 20);
    // Centring uses the available geometry, so taskbars are left out. Without a primary screen the
    // window stays wherever Qt places it.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfrmSplash::setStatus(const QString& text)
{
    Label1->setText(text);
    // repaint() paints now instead of queueing an update, so the text shows before control returns
    // to the event loop.
    Label1->repaint();
}

QString TfrmSplash::status() const { return Label1->text(); }

void TfrmSplash::paintEvent(QPaintEvent*)
{
    // The picture: a warm gradient with the product's name.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Vertical gradient: the first colour at the top (y 0), the second at the bottom (y height).
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(250, 236, 210));
    g.setColorAt(1, QColor(236, 196, 140));
    p.fillRect(rect(), g);
    p.setPen(QColor(140, 40, 20));
    QFont title = font();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 70, width(), 50), Qt::AlignCenter, QStringLiteral("禾梧餐饮管理软件"));
    QFont sub = font();
    sub.setPixelSize(16);
    p.setFont(sub);
    p.drawText(QRect(0, 125, width(), 30), Qt::AlignCenter, QStringLiteral("企业版  v1.82"));
    p.setPen(QPen(QColor(140, 40, 20), 2));
    // Shrinking the rectangle by 1 and 2 pixels keeps the whole 2-pixel border inside the widget.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}
