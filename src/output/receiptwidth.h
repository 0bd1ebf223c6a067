#pragma once
#include <QComboBox>
#include <QString>

// The roll width the receipts (the bill and the consumption ticket) print on at this terminal:
// 58 or 80 millimetres, kept in config.ini as [config] ReceiptWidth. 0 (unset) leaves the width
// to the template's page line.
int ReceiptRollWidth();
bool SetReceiptRollWidth(int millimetres); // 0, 58 or 80; false when not written

// A receipt's rendered HTML printed on a roll of the given width: the width of its page line
// ("80mm") becomes millimetres; a page that is not a receipt, or 0, leaves the text as it is.
QString WithReceiptWidth(const QString& html, int millimetres);

// The choice of the roll width beside a screen's print button: "按模板", "80mm", "58mm".
// It shows the setting and writes it as soon as the user picks another entry.
class ReceiptWidthBox : public QComboBox {
    Q_OBJECT
public:
    explicit ReceiptWidthBox(QWidget* parent = nullptr);
    void reload(); // shows the setting again (another screen may have changed it)
};
