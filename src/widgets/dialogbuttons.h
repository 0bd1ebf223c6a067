#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

// A dialog's push button with its object name and caption. It is no default button: Enter in
// the dialog's fields does not press it.
QPushButton* NamedButton(QWidget* parent, const char* objectName, const QString& text);

// The row of buttons at the foot of a dialog: `left` from the left edge, `right` at the right.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

// A list screen's toolbar button: the caption under a standard icon (QStyle::StandardPixmap).
QToolButton* ToolBarButton(QWidget* parent, const char* objectName, const QString& text, int standardIcon);

// The buttons of a list screen's toolbar, filled in by ListToolBar.
struct ListToolButtons {
    QToolButton*& add;   // tbNew "新增"
    QToolButton*& edit;  // tbEdit "修改"
    QToolButton*& del;   // tbDel "删除"
    QToolButton*& first; // tbFirst "首项"
    QToolButton*& prior; // tbPrior "前项"
    QToolButton*& next;  // tbNext "后项"
    QToolButton*& last;  // tbLast "末项"
    QToolButton*& print; // tbPrint "打印"
    QToolButton*& set;   // tbset "设置"
    QToolButton*& exp;   // "导出", named exportName
    QToolButton*& exit;  // tbExit "退出"
};
// The toolbar ToolBar1 of a list screen: 新增 修改 删除 | 首项 前项 后项 末项 | 打印 设置 导出 | 退出.
QToolBar* ListToolBar(QWidget* parent, const char* exportName, const ListToolButtons& buttons);

// An editor's navigator over its list: nbFirst, nbPrior, nbNext, nbLast, each calling move
// with its RecordStep (DataGrid::moveRecord's steps).
QList<QToolButton*> NavigatorButtons(QWidget* parent, const std::function<void(int step)>& move);
