/*
 * Drives the real windows to check that a permission granted in the operator editor limits what
 * the front-desk board offers. The admin logs in through the startup login window and opens the
 * operator list from the main window's Action103 command. Through callbacks queued with whenShown,
 * the admin adds an operator with one checked permission. The test then logs in as that operator,
 * builds a new main window and collects the visible board buttons and context-menu entries, which
 * must match each other and the expected pair. Each callback is queued before the action that
 * opens its window, because it runs from the event loop only once that window is the active modal
 * one.
 */
#include "admin/limitgl.h"
#include "admin/opergl.h"
#include "app/mainwindow.h"
#include "app/operlogin.h"
#include "data/session.h"
#include "frontdesk/canzhuostatus.h"
#include "testenv.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fills the login window and clicks OK; it returns nothing, so callers check the session's
// operator name through Login() afterwards.
void logIn(const QString& name, const QString& password)
{
    TfrmOperLogin login(TfrmOperLogin::StartUp);
    login.show();
    login.cbbOperName->setEditText(name);
    login.edtPassWord->setText(password);
    login.btnOk->click();
}
}

// The administrator grants an operator "餐桌预订" only; logged in as that operator, the board
// offers exactly "餐桌预订" and "更改桌态".
class TestPermissionsScenario : public QObject {
    Q_OBJECT
private slots:
    void grantReservationOnly()
    {
        TestEnv env;
        // One hall and one table with status 0 give the board something to show.
        env.exec("insert into t_ctInfo(F_name,F_num) values(?,4)", {QStringLiteral("大厅")});
        env.exec("insert into t_czInfo(F_CTname,F_CZcode,F_num,F_price,F_status) values(?,'A01','4',0,0)",
                 {QStringLiteral("大厅")});
        // The admin logs in with an empty password.
        logIn("admin", "");
        QCOMPARE(Login().OperName, QString("admin"));
        {
            TFrmMain admin;
            // The editor's callback is queued inside the list's callback before Button1 is
            // clicked, so each one runs only once its own window is up.
            whenShown<TfrmOperGl>([](TfrmOperGl* list) {
                whenShown<TFrmLimitGl>([](TFrmLimitGl* editor) {
                    typeText(editor->edtName, QStringLiteral("预订员"));
                    typeText(editor->edtPassWord, "7");
                    typeText(editor->edtRepPass, "7");
                    // Only the item whose text is 餐桌预订 is checked; every other item keeps its
                    // state.
                    for (int i = 0; i < editor->clbOperLimt->count(); ++i)
                        if (editor->clbOperLimt->item(i)->text() == QStringLiteral("餐桌预订"))
                            editor->clbOperLimt->item(i)->setCheckState(Qt::Checked);
                    // BitBtn1 and then BitBtn2 are clicked on the editor, in that order.
                    editor->BitBtn1->click();
                    editor->BitBtn2->click();
                });
                list->Button1->click();
                list->Button4->click();
            });
            admin.command("Action103")->trigger();
        }
        // Exactly one OperLimit row for the new operator means exactly one permission was stored.
        QCOMPARE(env.count("OperLimit", "F_OperName = ?", {QStringLiteral("预订员")}), 1);

        logIn(QStringLiteral("预订员"), "7");
        QCOMPARE(Login().OperName, QStringLiteral("预订员"));
        TFrmMain main;
        main.show();
        // Operators and permissions are the administrator's: no way back to the editor.
        QVERIFY(!main.command("N66")->isEnabled());
        auto* board = main.findChild<TfrmCanZhuoStatus*>("frmCanZhuoStatus");
        QVERIFY(board);
        QStringList shown;
        // These five board buttons are found by object name. isVisibleTo(board) judges visibility
        // relative to the board itself, and the texts are collected in this order.
        for (const char* name : {"bbYuDing", "bbRuZhu", "bbAddXF", "bbJZtuiF", "bbGGroomS"}) {
            auto* b = board->findChild<QPushButton*>(name);
            QVERIFY(b);
            if (b->isVisibleTo(board))
                shown << b->text();
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("餐桌预订"), QStringLiteral("更改桌态")}));
        QStringList menu;
        for (QAction* a : board->findChild<QMenu*>("pmRoom")->actions())
            if (a->isVisible())
                menu << a->text();
        // The pmRoom context menu must list the same visible entries, in the same order, as the
        // buttons.
        QCOMPARE(menu, shown);
        // No message was shown to the user at any step.
        QVERIFY(env.prompts.messages.isEmpty());
    }
};

HEWU_TEST(TestPermissionsScenario)
#include "test_permissions_scenario.moc"
