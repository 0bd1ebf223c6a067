#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the name of a category node.
class TDLGenterCaption : public QDialog {
    Q_OBJECT
public:
    explicit TDLGenterCaption(QWidget* parent = nullptr);
    // Sets the caption and runs modally: the typed text on OK, "" on Cancel.
    QString AskNodeName(const QString& caption);

    QLineEdit* edtCurValue;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void confirm();
};
