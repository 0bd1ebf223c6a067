#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RadioGroup;

// "系统备份及恢复": the backup folder and the automatic backup setting, a backup now, and the
// restore of a backup.
class TFrmDataBack : public QDialog {
    Q_OBJECT
public:
    // backupOnClose: the main window's setting (0 to 3), shown in the radio group.
    explicit TFrmDataBack(int backupOnClose, QWidget* parent = nullptr);

    void choosePath();   // SpeedButton1
    void saveSettings(); // Button1 "确定"
    void backup();       // BackData "备份"
    void restore();      // RecoverData "恢复": the administrator's only (disabled for others)

    static constexpr const char* kRestorePassword = "482957";

    QGroupBox* GroupBox1;
    QLineEdit* edtBackPath;
    QToolButton* SpeedButton1;
    QLabel* Label1;
    RadioGroup* RadioGroup1;
    QPushButton* BackData;
    QPushButton* RecoverData;
    QPushButton* Button1;
    QPushButton* Button2;

signals:
    void backupOnCloseChanged(int ibak);
    // A restore has replaced the database: the program is to end (the user starts it again).
    void restartRequested();
    // A restore has replaced the database and the connection is open on the restored data.
    void databaseRestored();
};
