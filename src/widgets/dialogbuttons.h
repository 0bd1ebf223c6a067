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

// One button of a screen's toolbar: its name, caption under a standard icon
// (QStyle::StandardPixmap), and the report-design picture instead where designIcon is set. An
// item without a name stands for a separator.
struct ToolBarItem {
    const char* objectName = nullptr;
    QString text;
    int standardIcon = 0;
    bool designIcon = false;
};
// The toolbar ToolBar1 of a screen with its buttons (ToolBarButton) in the order given; the
// buttons in that order too (separators left out) when asked for.
QToolBar* ScreenToolBar(QWidget* parent, const QList<ToolBarItem>& items, QList<QToolButton*>* buttons = nullptr);

// An editor's navigator over its list: nbFirst, nbPrior, nbNext, nbLast, each calling move
// with its RecordStep (DataGrid::moveRecord's steps).
QList<QToolButton*> NavigatorButtons(QWidget* parent, const std::function<void(int step)>& move);
