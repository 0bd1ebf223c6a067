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
    b->setIcon(parent->style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    return b;
}

QToolBar* ListToolBar(QWidget* parent, const char* exportName, const ListToolButtons& b)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    auto place = [bar, parent](QToolButton*& button, const char* name, const QString& text, QStyle::StandardPixmap icon) {
        button = ToolBarButton(parent, name, text, icon);
        bar->addWidget(button);
    };
    place(b.add, "tbNew", QStringLiteral("新增"), QStyle::SP_FileIcon);
    place(b.edit, "tbEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    place(b.del, "tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    place(b.first, "tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward);
    place(b.prior, "tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward);
    place(b.next, "tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward);
    place(b.last, "tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward);
    bar->addSeparator();
    place(b.print, "tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView);
    place(b.set, "tbset", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView);
    b.set->setIcon(toolIcon(ToolIcon::ReportDesign));
    place(b.exp, exportName, QStringLiteral("导出"), QStyle::SP_DialogSaveButton);
    bar->addSeparator();
    place(b.exit, "tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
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
        QObject::connect(b, &QToolButton::clicked, parent, [move, step = d.step] { move(step); });
        out << b;
    }
    return out;
}
