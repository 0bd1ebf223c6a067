#pragma once

class QWidget;

// Enter and Return in the form's input controls (edits, drop-downs, number boxes, memos,
// radio buttons, tick boxes) move the focus on as Tab does; buttons keep their own keys.
// Call after the form's controls are built. With memosKeepEnter, multi-line memos take Enter
// as a line break instead.
void InstallEnterAsTab(QWidget* form, bool memosKeepEnter = false);
