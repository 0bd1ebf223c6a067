#pragma once
#include <QDialog>

class QKeyEvent;

// Base of the catalogue's dialogs, for the keys they share: Esc asks
// "真的要退 "<caption>" 操作界面吗？" and closes on yes; Enter moves to the next field (in the
// note too) unless a button has the focus.
class CatalogDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // True when the key was handled.
    bool handleCatalogKey(QKeyEvent* key);
};
