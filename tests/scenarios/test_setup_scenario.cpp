/*
 * Drives the main window from an empty restaurant to a hall and a table visible on the front-desk
 * board. After logging in as admin, the test triggers Action202 and, through whenShown callbacks,
 * adds a hall in one editor and a table in another. It then checks the rows written and the single
 * log record, refreshes the board and compares its tabs, icons and count table. The hall name
 * contains a single quote and a percent sign, and the database checks look it up through bound
 * parameters. An editor still open after OK is cancelled, so a refused save ends the modal loop
 * instead of leaving the test waiting.
 */
#include "app/mainwindow.h"
#include "app/operlogin.h"
#include "frontdesk/canzhuostatus.h"
#include "reference/fangtaiedit.h"
#include "reference/fangtaiedit1.h"
#include "reference/fangtaiset.h"
#include "data/session.h"
#include "testenv.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// A new restaurant sets up its first hall and table from the menu and sees them on the board.
class TestSetupScenario : public QObject {
    Q_OBJECT
private slots:
    void firstHallAndTableFromTheMenu()
    {
        TestEnv env;
        {
            // The login window lives in its own scope, so it is destroyed before the main window
            // is built; no password is typed.
            TfrmOperLogin login(0);
            login.show();
            login.cbbOperName->setEditText("admin");
            login.btnOk->click();
            QCOMPARE(Login().OperName, QString("admin"));
        }
        TFrmMain main;
        main.show();
        auto* board = main.findChild<TfrmCanZhuoStatus*>("frmCanZhuoStatus");
        QVERIFY(board);
        auto* tabs = board->findChild<QTabBar*>("TCroom");
        auto* icons = board->findChild<QListWidget*>("lvRoom");
        QVERIFY(tabs && icons);
        QCOMPARE(tabs->count(), 0); // no hall yet: the hint instead of tabs

        const QString hall = QStringLiteral("二楼'雅座%");
        // The setup window's callback is queued before Action202 is triggered. Inside it, each
        // editor's callback is queued just before the button that opens that editor.
        whenShown<TfrmFangTaiSet>([hall](TfrmFangTaiSet* setup) {
            whenShown<TfrmFangTaiEdit>([hall](TfrmFangTaiEdit* editor) {
                editor->edtName->setText(hall);
                editor->bbOK->click();
                // If OK left the editor up, Cancel closes it so the modal loop returns and the
                // checks below report what was actually saved.
                if (editor->isVisible())
                    editor->bbCancel->click();
            });
            setup->bbAddCT->click();
            whenShown<TfrmFangTaiEdit1>([hall](TfrmFangTaiEdit1* editor) {
                editor->CheckBox1->setChecked(false);
                editor->edtCZcode->setText("B01");
                editor->cbbCTname->setEditText(hall);
                // The 6 entered here is the value the hall's F_num row is later expected to hold.
                editor->rceNum->setValue(6);
                editor->bbOK->click();
                if (editor->isVisible())
                    editor->bbCancel->click();
            });
            setup->bbAddCZ->click();
            // reject closes the setup window, which lets the trigger call below return.
            setup->reject();
        });
        main.command("Action202")->trigger();

        QCOMPARE(env.value("select F_num from t_ctInfo where F_name = ?", {hall}).toInt(), 6);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'B01' and F_CTname = ?", {hall}).toInt(), 0);
        // Exactly one log record with this operation text must exist for admin.
        QCOMPARE(env.count("LogRec", "F_OperType = '房台信息资料设置！' and F_EmpName = 'admin'"), 1);
        QVERIFY(env.prompts.messages.isEmpty());

        // The board picks up the new hall and table only after its refresh button is clicked.
        clickButton(board, "bbRefRoom");
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), hall);
        QCOMPARE(icons->count(), 1);
        QCOMPARE(icons->item(0)->text(), QStringLiteral("B01 空桌"));
        // The counts follow at once, without a click on a tab.
        auto* counts = board->findChild<QTableWidget*>("vleRoomTotal");
        // At least four rows are needed because rows 0 and 3 are read: the total tables and the
        // free tables, each expected to be 1.
        QVERIFY(counts && counts->rowCount() >= 4);
        QCOMPARE(counts->item(0, 0)->text() + "=" + counts->item(0, 1)->text(), QStringLiteral("餐桌总数=1"));
        QCOMPARE(counts->item(3, 0)->text() + "=" + counts->item(3, 1)->text(), QStringLiteral("空 桌 数=1"));
    }
};

HEWU_TEST(TestSetupScenario)
#include "test_setup_scenario.moc"
