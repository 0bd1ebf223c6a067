/*
 * Shared key handling for the catalogue dialogs; true tells the caller the key is consumed, false
 * leaves it to normal processing.
 */
#include "reference/catalogkeys.h"
#include "widgets/prompts.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

bool CatalogDialog::handleCatalogKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        if (ShowMess(QStringLiteral("真的要退 \"%1\" 操作界面吗？").arg(windowTitle()), MessageKind::Confirmation) == Answer::Yes)
            reject();
        // Consumed even when the answer is no.
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
        focusNextChild();
        return true;
    }
    return false;
}
