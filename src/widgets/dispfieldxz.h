#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// The column chooser: ticks the grid's columns that are shown.
class TFrmDispFieldXZ : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDispFieldXZ(QWidget* parent = nullptr);
    QListWidget* CheckListBox1;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
