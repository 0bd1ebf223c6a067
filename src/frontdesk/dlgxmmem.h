#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "项目备注": the note of one consumption line.
class TdlgXMmem : public QDialog {
    Q_OBJECT
public:
    explicit TdlgXMmem(QWidget* parent = nullptr);

    // Shows the item and its note; true when closed by "保存", note then holds the text.
    static bool edit(QWidget* parent, const QString& item, QString* note);

    QLineEdit* edtXMname;
    QPlainTextEdit* Memo1;
    QPushButton* bbOK;
    QPushButton* bbCancel;
};
