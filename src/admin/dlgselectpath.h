#pragma once
#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// "选择文件路径": a folder chooser with the drives (mounted volumes) and a folder tree.
class TDlgSelectPath : public QDialog {
    Q_OBJECT
public:
    // Opens on the folder start when it exists, else on the root of its drive.
    explicit TDlgSelectPath(const QString& start, QWidget* parent = nullptr);

    QString path() const; // the folder shown in Label3
    void setPath(const QString& folder);

    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QLabel* Label3;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void showDrive(int index);
    QFileSystemModel* m_model;
};
