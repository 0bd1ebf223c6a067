/*
 * Small builders for dialog and screen chrome: named push buttons, a foot row split by a stretch,
 * a toolbar assembled from ToolBarItem entries, and four record-navigator buttons wired to a move
 * callback. Everything is created with the given widget as parent except the layout from
 * ButtonRow, which the caller installs.
 */
#include "widgets/dialogbuttons.h"
#include "widgets/toolicons.h"
#include "widgets/datagrid.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

QPushButton* NamedButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    // The stretch pushes the right group to the right edge however wide the dialog is.
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

QToolButton* ToolBarButton(QWidget* parent, const char* objectName, const QString& text, int standardIcon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    // The int is cast straight to QStyle::StandardPixmap and the parent's style supplies the
    // picture, so parent must not be null.
    b->setIcon(parent->style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    return b;
}

QToolBar* ScreenToolBar(QWidget* parent, const QList<ToolBarItem>& items, QList<QToolButton*>* buttons)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    for (const ToolBarItem& item : items) {
        if (!item.objectName) {
            bar->addSeparator();
            continue;
        }
        QToolButton* button = ToolBarButton(parent, item.objectName, item.text, item.standardIcon);
        // The standard icon is set first and then replaced, so standardIcon has no effect for
        // design items.
        if (item.designIcon)
            button->setIcon(toolIcon(ToolIcon::ReportDesign));
        bar->addWidget(button);
        if (buttons)
            *buttons << button;
    }
    return bar;
}

QList<QToolButton*> NavigatorButtons(QWidget* parent, const std::function<void(int step)>& move)
{
    const struct {
        const char* name;
        QStyle::StandardPixmap icon;
        QString tip;
        int step;
    } buttons[] = {{"nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("首项"), RecordStep::First},
                   {"nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("前项"), RecordStep::Prior},
                   {"nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("后项"), RecordStep::Next},
                   {"nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("末项"), RecordStep::Last}};
    QList<QToolButton*> out;
    for (const auto& d : buttons) {
        auto* b = new QToolButton(parent);
        b->setObjectName(d.name);
        b->setIcon(parent->style()->standardIcon(d.icon));
        b->setToolTip(d.tip);
        // Each lambda copies move and its own step. Using parent as the context drops the
        // connection when parent is destroyed. The buttons are returned unplaced, for the caller's
        // layout.
        QObject::connect(b, &QToolButton::clicked, parent, [move, step = d.step] { move(step); });
        out << b;
    }
    return out;
}
