#pragma once
#include <QIcon>
#include <functional>

class QPainter;

// An icon drawn by draw on a 32 by 32 canvas, rendered at the usual sizes, with a grey, faded
// picture for the disabled state (whatever the desktop's style would make of it).
QIcon drawnIcon(const std::function<void(QPainter&)>& draw);

// Pictures for tool buttons that the desktop's standard icons do not cover, drawn in the
// weight of the standard ones.
enum class ToolIcon {
    ReportDesign, // "设置": a report template under a pencil
    ZoomIn,
    ZoomOut,
    ActualSize,   // a magnifier with 1:1
    FullView,     // the picture fitted to the window
};
QIcon toolIcon(ToolIcon which);
