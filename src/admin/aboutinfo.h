#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about box "关于我们": program name and version, where to find help, and a short text.
class TfrmAboutInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutInfo(QWidget* parent = nullptr);

    QLabel* Label1;     // program name and version
    QLabel* lblWeb;     // link to the help file shipped with the program
    QLabel* lblEmail;
    QLabel* lblPhone;
    QLabel* lblRights;
    QLabel* lblText;
    QLabel* lblDataPlace; // portable or installed, and where the data is
    QPushButton* btnOk; // "确定"

private slots:
    void linkActivated(const QString& link);
};
