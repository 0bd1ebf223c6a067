/*
 * These are GUI tests of the member screens: the member list, the member editor, the card
 * password, top-up, loss, card-change and transfer dialogs, the member picker, the advanced
 * search, the level editor and the main window commands that open them. Each test builds its own
 * TestEnv, logs an operator in, seeds rows through Fixture or plain SQL, then drives the widgets
 * with keys and clicks and checks both what the widgets show and what reached the database.
 * Message boxes and questions go through env.prompts, which records their texts and kinds and
 * hands out queued answers. A modal dialog blocks its caller in a nested event loop, so its
 * handler must be armed with onModal or a zero-delay single shot before the key or click that
 * opens it.
 */
#include "app/mainwindow.h"
#include "data/helperlib.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "memberfixture.h"
#include "members/dlgempcx.h"
#include "members/dlghyhuanka.h"
#include "members/dlghypsd.h"
#include "members/dlghypsd1.h"
#include "members/dlghyxufei.h"
#include "members/dlghyzhuanz.h"
#include "members/dlghyzhuanzxz.h"
#include "members/dlgmemxz.h"
#include "members/frmjibieset.h"
#include "members/hycltedit.h"
#include "members/hycltman.h"
#include "members/services/memberrecords.h"
#include "reference/imagedisp.h"
#include "reference/treecodeman.h"
#include "widgets/dataservices.h"
#include "testenv.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QFile>
#include <functional>

namespace {
// Runs act on the next modal dialog of class T as soon as it is up. The returned watch may be
// stopped by deleting it.
template <class T>
QPointer<QTimer> onModal(std::function<void(T*)> act)
{
    // The timer has no parent; it lives until deleteLater runs, either on a match or when the
    // attempts run out.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // Polls every 5 ms and gives up after 2000 ticks, so a dialog that never shows up stops the
    // watch after at least ten seconds instead of polling forever.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        // Matches only when the topmost modal widget is a T; with T = QDialog any modal dialog
        // matches.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before act runs, because act may
            // block in a nested modal loop or arm another onModal, and this timer must not fire a
            // second time meanwhile. The QPointer the caller holds turns null once the deletion
            // has happened.
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (++*tries > 2000) {
            // No match in time: the watch ends silently and act never runs.
            timer->stop();
            timer->deleteLater();
        }
    });
    // The caller then triggers the dialog; the dialog's own event loop is what lets this timer
    // fire.
    timer->start();
    return timer;
}

// Clicks into the box (it takes the focus, a number box shows its plain number), selects
// what it holds and types over it.
void typeInto(QLineEdit* edit, const QString& text)
{
    // setFocus sends no focus event while the window is not active, so the FocusIn is delivered by
    // hand with the mouse reason, making the box react as if it had been clicked.
    edit->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &in);
    // Selecting everything first makes the typed text replace the box's old content instead of
    // being added to it.
    edit->selectAll();
    typeText(edit, text);
}

// The control that holds the focus inside its window.
bool focused(QWidget* w) { return w->window()->focusWidget() == w; }

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

// A failed load falls back to a default-built record, so the field comparisons fail instead of the
// test stopping.
MemberRecord loaded(int id)
{
    return MemberRecords::load(id).valueOr({});
}

QImage sample()
{
    // A small solid picture for the photo tests. The editor test reads the saved JPEG file back
    // and expects the stored image bytes to equal it.
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 20));
    return img;
}
}

// Each test slot builds its own TestEnv, so no database rows or logins carry over from one test to
// the next; the _data slots only fill the rows for their test.
class TestMemberScreens : public QObject {
    Q_OBJECT
private slots:
    // A cashier adds a member with card, level, password and photo, the list stands on it.
    void addMemberThroughTheEditor()
    {
        TestEnv env;
        // The operator name given here is the one the editor stores as the member's operName.
        env.loginAs("收银员");
        const QString file = env.dir() + "photo.jpg";
        QVERIFY(sample().save(file, "JPEG"));
        TfrmHYcltMan list;
        list.show();
        // AddMode with the list as parent, so that after saving the list can move to the new
        // member.
        TfrmHYcltEdit ed(&list, TfrmHYcltEdit::AddMode);
        ed.show();
        QCOMPARE(ed.windowTitle(), QStringLiteral("会员档案 - 新增"));
        // Defaults of a new member: the "连续新增" box ticked, no navigator, first sex choice, usable
        // status, rate 1 and both optional dates unticked.
        QVERIFY(ed.CheckBox1->isVisible() && ed.CheckBox1->isChecked());
        QVERIFY(!ed.nbFirst->isVisible());
        QCOMPARE(ed.RadioGroup1->itemIndex(), 0);
        QCOMPARE(ed.cbbHYstatus->currentText(), QStringLiteral("可  用"));
        QCOMPARE(ed.rceRate->value(), 1.0);
        QVERIFY(!ed.dtpbirthday->isChecked() && !ed.dtpfromDate->isChecked());
        // The quote and percent sign check that the card number and the name are stored and looked
        // up literally.
        typeInto(ed.edthycode, QStringLiteral("VIP'001%"));
        typeInto(ed.edtname, QStringLiteral("张'三"));
        // The second sex button is the "女" choice, as m.sex confirms below.
        ed.RadioGroup1->button(1)->click();
        ed.cbbjibie->setCurrentIndex(ed.cbbjibie->findText(QStringLiteral("银卡会员")));
        QCOMPARE(ed.rceRate->value(), 0.95); // the level brings its rate
        ed.cbbIFnew->setCurrentIndex(ed.cbbIFnew->findText(QStringLiteral("储值卡")));
        // The two passwords differ on purpose, so the first save is refused.
        typeInto(ed.edtPSword1, "12");
        typeInto(ed.edtPSword2, "13");
        ed.dtpfromDate->setChecked(true);
        ed.dtpfromDate->setDate(QDate(2024, 3, 1));
        typeInto(ed.ceBeginXF, "200");
        typeInto(ed.rceBeginJF, "20");
        env.prompts.onMessage = [&](const ScriptedPrompts::Message&) {};
        // Runs once the event loop turns, which is inside the modal loop of the image dialog that
        // btnLoadImage opens.
        QTimer::singleShot(0, [&] {
            auto* v = qobject_cast<TfrmImageDisp*>(QApplication::activeModalWidget());
            QVERIFY(v);
            // The queued file answer serves the open-file prompt that actLoad raises; after
            // actSave the editor holds the picture, as the stored image and path checks below
            // show.
            env.prompts.fileAnswers << file;
            v->findChild<QAction*>("actLoad")->trigger();
            v->findChild<QAction*>("actSave")->trigger();
        });
        clickButton(&ed, "btnLoadImage");
        // Unticking "连续新增" makes a successful save close the editor rather than empty it.
        ed.CheckBox1->setChecked(false);
        clickButton(&ed, "bbOk");
        // The password mismatch is the only message, of kind 1, and it puts the focus back on the
        // first password box.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("会员密码跟确认密码不一致，请重新输入！")});
        QCOMPARE(env.prompts.messages.last().kind, 1);
        QVERIFY(focused(ed.edtPSword1));
        typeInto(ed.edtPSword2, "12");
        clickButton(&ed, "bbOk");
        // After this second press the table still holds a single member.
        clickButton(&ed, "bbOk"); // a second press books nothing more
        QVERIFY(!ed.isVisible());
        QCOMPARE(env.count("t_member"), 1);
        // The new member's id is read straight from the table, which holds exactly one row here.
        const MemberRecord m = loaded(env.value("select F_ID from t_member").toInt());
        QCOMPARE(m.card, QStringLiteral("VIP'001%"));
        QCOMPARE(m.name, QStringLiteral("张'三"));
        QCOMPARE(m.sex, QStringLiteral("女"));
        QCOMPARE(m.rate, 0.95);
        QCOMPARE(m.password, QString("12"));
        QCOMPARE(m.fromDate, QDate(2024, 3, 1));
        // An unticked birthday is written to the column as this fixed date, while the list's cell
        // for it stays blank, as checked at the end.
        QCOMPARE(env.value("select F_birthday from t_member").toString(), QString("1900-08-14"));
        QCOMPARE(m.consumption, 200.0);
        QCOMPARE(m.points, 20.0);
        QCOMPARE(m.operName, QStringLiteral("收银员"));
        // Only the file name is kept as the path, not the temporary directory the picture came
        // from.
        QCOMPARE(m.imagePath, QString("photo.jpg"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(m.image, f.readAll()); // the picture file as loaded
        // After the save the list's current row is the member just added.
        QCOMPARE(list.currentCard(), QStringLiteral("VIP'001%"));
        // unset dates show blank in the list
        const int col = list.DBGridEh1->columnIndex("F_birthday");
        // The birthday column of the first row is expected to show an empty string.
        QCOMPARE(list.DBGridEh1->gridModel()->data(list.DBGridEh1->gridModel()->index(0, col)).toString(), QString());
    }

    // The card kind and the ethnic group lists are read again when their box is entered; an
    // entry picked from them with the mouse or the keys is what is saved, and the kind picked
    // brings the check of the card password with it.
    void picksFromTheEditorListsStick_data() { addPickByRows(); }
    void picksFromTheEditorListsStick()
    {
        // PickBy rows come from addPickByRows; each row picks the entries through the list in a
        // different way.
        QFETCH(PickBy, by);
        TestEnv env;
        env.loginAs();
        TfrmHYcltMan list;
        list.show();
        TfrmHYcltEdit ed(&list, TfrmHYcltEdit::AddMode);
        ed.show();
        typeInto(ed.edtname, "甲");
        // Index 1 is the first real level; index 0 is the blank entry that editorRefusals shows is
        // refused.
        ed.cbbjibie->setCurrentIndex(1);
        pickFromList(ed.cbbminzu, QStringLiteral("回族"), by);
        // A second pick from the same list must replace the first one.
        pickFromList(ed.cbbminzu, QStringLiteral("满族"), by);
        pickFromList(ed.cbbIFnew, QStringLiteral("计次卡"), by);
        QCOMPARE(ed.cbbminzu->currentText(), QStringLiteral("满族"));
        QCOMPARE(ed.cbbIFnew->currentText(), QStringLiteral("计次卡"));
        shot(&ed, "member-editor-picked");
        typeInto(ed.edtPSword1, "abc");
        typeInto(ed.edtPSword2, "abd");
        // The card kind picked brings the password check: mismatched passwords refuse the save and
        // nothing is written.
        clickButton(&ed, "bbOk");
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("会员密码跟确认密码不一致，请重新输入！")});
        QCOMPARE(env.count("t_member"), 0);
        typeInto(ed.edtPSword2, "abc");
        // With "连续新增" off, the next accepted save closes the editor, and the picked entries are
        // read back from the table.
        ed.CheckBox1->setChecked(false);
        clickButton(&ed, "bbOk");
        QCOMPARE(env.value("select F_IFnew from t_member").toString(), QStringLiteral("计次卡"));
        QCOMPARE(env.value("select F_minzu from t_member").toString(), QStringLiteral("满族"));
    }

    // The editor's refusals come in a fixed order: empty name first, then empty level, then a
    // duplicate card number, each putting the focus on the box at fault.
    void editorRefusals()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, QStringLiteral("卡1"), "甲");
        TfrmHYcltMan list;
        list.show();
        TfrmHYcltEdit ed(&list, TfrmHYcltEdit::AddMode);
        ed.show();
        // A fresh form has an empty name, so that refusal comes first.
        clickButton(&ed, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("会员姓名不能为空！"));
        QVERIFY(focused(ed.edtname));
        typeInto(ed.edtname, "乙");
        // Index 0 is the blank level entry.
        ed.cbbjibie->setCurrentIndex(0);
        clickButton(&ed, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("会员级别不能为空！"));
        QVERIFY(focused(ed.cbbjibie));
        ed.cbbjibie->setCurrentIndex(1);
        // The spaces around the number show it is trimmed before the duplicate check, so " 卡1 "
        // clashes with "卡1".
        typeInto(ed.edthycode, QStringLiteral(" 卡1 "));
        clickButton(&ed, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("会员卡号重复，请重新输入！"));
        // A duplicate card number is reported with kind 0, unlike the kind 1 of a password
        // mismatch.
        QCOMPARE(env.prompts.messages.last().kind, 0);
        QVERIFY(focused(ed.edthycode));
        // "连续新增": saved, the form is emptied for the next member
        ed.edthycode->clear();
        // With "连续新增" still ticked, the save keeps the editor open; the count of 2 is the fixture
        // member plus "乙".
        clickButton(&ed, "bbOk");
        QVERIFY(ed.isVisible());
        QCOMPARE(env.count("t_member"), 2);
        QVERIFY(ed.edtname->text().isEmpty() && focused(ed.edtname));
        typeInto(ed.edtname, "丙"); // a second member without card number
        ed.cbbjibie->setCurrentIndex(1);
        clickButton(&ed, "bbOk");
        // Two members with a blank card number are both stored: the duplicate check does not apply
        // to an empty number.
        QCOMPARE(env.count("t_member", "F_hycode = ''"), 2);
    }

    // Editing asks the card password first; the editor shows the member and the navigator moves.
    void editAfterThePassword()
    {
        TestEnv env;
        env.loginAs("clerk");
        // The first member has the card password "pw"; the second has none.
        const int first = Fixture::member(env, "E1", "甲", "pw");
        Fixture::member(env, "E2", "乙", "");
        // The birthday and a starting consumption of 100 are set behind the fixture's back, so the
        // editor must show them.
        env.exec("update t_member set F_birthday = '1985-06-01', F_beginXF = 100 where F_ID = ?", {first});
        // A settlement of 40 on "E1", part of the consumption the edit recomputes.
        Fixture::settlement(env, "E1", 40, 4, false);
        TfrmHYcltMan list;
        list.show();
        QCOMPARE(list.currentId(), first);
        bool sawEditor = false;
        // Armed before Ctrl+E, because the password dialog opens modally from that key.
        onModal<TDLGhyPSD>([&](TDLGhyPSD* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("会员口令"));
            shot(dlg, "dlghypsd");
            QCOMPARE(dlg->lblHYcode->text(), QString("E1"));
            // A wrong password keeps the dialog open and raises the message checked after the
            // whole exchange.
            typeInto(dlg->edtPSword, "wrong");
            clickButton(dlg, "bbOk");
            QVERIFY(dlg->isVisible());
            // The spaces around the right password are accepted, so the typed text is trimmed
            // before the comparison.
            typeInto(dlg->edtPSword, " pw ");
            // Armed before pressing OK, because accepting the password is what opens the editor.
            onModal<TfrmHYcltEdit>([&](TfrmHYcltEdit* ed) {
                sawEditor = true;
                QCOMPARE(ed->windowTitle(), QStringLiteral("会员档案 - 修改"));
                // In edit mode the card number cannot be changed, and both consumption boxes are
                // locked.
                QVERIFY(ed->edthycode->isReadOnly());
                QVERIFY(ed->dtpbirthday->isChecked());
                QCOMPARE(ed->dtpbirthday->date(), QDate(1985, 6, 1));
                QVERIFY(!ed->dtptoDate->isChecked()); // unset: unticked at today
                QVERIFY(!ed->ceBeginXF->isEnabled() && !ed->cehyXF->isEnabled());
                // The navigator moves the editor from member to member without closing it.
                clickButton(ed, "nbNext");
                QCOMPARE(ed->edtname->text(), QString("乙"));
                // Back to the first member, so the save below applies to "甲".
                clickButton(ed, "nbFirst");
                QCOMPARE(ed->edtname->text(), QString("甲"));
                typeInto(ed->edtname, QStringLiteral("甲'改"));
                clickButton(ed, "bbOk");
            });
            clickButton(dlg, "bbOk");
        });
        // Ctrl+E returns only after both dialogs have closed, which is why sawEditor can be
        // checked right after.
        key(list.DBGridEh1, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(sawEditor);
        // Only the wrong password raised a message, with kind 2.
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("会员卡密码错误，请重新输入！")});
        QCOMPARE(env.prompts.messages.first().kind, 2);
        const MemberRecord m = loaded(first);
        QCOMPARE(m.name, QStringLiteral("甲'改"));
        // The 140 is the 100 set as F_beginXF plus the settlement's 40.
        QCOMPARE(m.consumption, 140.0); // recomputed on the edit
        QCOMPARE(m.birthday, QDate(1985, 6, 1));
        QCOMPARE(list.DBGridEh1->value("F_name").toString(), QStringLiteral("甲'改"));
    }

    // Each case runs once for TDLGhyPSD and once for the loss dialog TDLGhyPSD1.
    void passwordDialogs_data()
    {
        QTest::addColumn<bool>("lossDialog");
        QTest::addColumn<QString>("operName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        for (bool loss : {false, true}) {
            const char* d = loss ? "会员挂失: " : "会员口令: ";
            // The member's own card password, quote included, is accepted for any operator.
            QTest::addRow("%scard password", d) << loss << "clerk" << "c'1" << true;
            // The admin password "boss" is refused when typed by a clerk and accepted for the
            // operator "Admin".
            QTest::addRow("%sadmin password from a clerk", d) << loss << "clerk" << "boss" << false;
            QTest::addRow("%sadmin password from admin", d) << loss << "Admin" << "boss" << true;
            // Blanks are refused even for admin.
            QTest::addRow("%sblanks", d) << loss << "admin" << "   " << false;
        }
    }
    void passwordDialogs()
    {
        QFETCH(bool, lossDialog);
        QFETCH(QString, operName);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestEnv env;
        // The admin password is stored in the form SavePass produces from the plain text.
        env.exec("update OperList set F_PassWord = ? where F_Name = 'admin'", {SavePass("boss")});
        env.loginAs(operName);
        const MemberRecord m = loaded(Fixture::member(env, "P1", QStringLiteral("王五"), "c'1"));
        // TDLGhyPSD1 is held through a TDLGhyPSD pointer, so the loss dialog is a TDLGhyPSD and
        // shares its boxes.
        std::unique_ptr<TDLGhyPSD> dlg(lossDialog ? new TDLGhyPSD1(m) : new TDLGhyPSD(m));
        dlg->show();
        QCOMPARE(dlg->windowTitle(), lossDialog ? QStringLiteral("会员挂失") : QStringLiteral("会员口令"));
        QCOMPARE(dlg->lblPSword->text(), lossDialog ? QStringLiteral("会员卡密码：") : QStringLiteral("会员密码："));
        QCOMPARE(dlg->lblName->text(), QStringLiteral("王五"));
        QCOMPARE(dlg->edtPSword->echoMode(), QLineEdit::Password);
        typeInto(dlg->edtPSword, typed);
        // Return in the password box acts as the OK button.
        key(dlg->edtPSword, Qt::Key_Return);
        // The dialog was only shown, not executed, so result() reports how the Return press ended
        // it.
        QCOMPARE(dlg->result() == QDialog::Accepted, accepted);
        // Every refused case raises the wrong-password message; every accepted case raises none.
        QCOMPARE(env.prompts.has(QStringLiteral("会员卡密码错误，请重新输入！")), !accepted);
        clickButton(dlg.get(), "bbCancel");
        QVERIFY(!dlg->isVisible());
    }

    // F3 on the list: the top-up dialog copies the amount paid, both amounts are recorded,
    // the balance and the card history follow; a lost card is refused before any dialog.
    void topUpFromTheList()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "T1", "甲");
        // A first top-up of 100 paid and 100 credited, so the history already has one row.
        Fixture::topUp(env, "T1", 100, 100);
        TfrmHYcltMan list;
        list.show();
        onModal<TDLGhyXuFei>([&](TDLGhyXuFei* dlg) {
            QCOMPARE(dlg->lblHYcode->text(), QString("T1"));
            shot(dlg, "dlghyxufei");
            // The paid amount is copied into the credited amount.
            typeInto(dlg->cePrice, "1000");
            QCOMPARE(dlg->ceAddPrice->value(), 1000.0);
            // Changing the credited amount does not flow back into the paid amount.
            typeInto(dlg->ceAddPrice, "1100.5");
            QCOMPARE(dlg->cePrice->value(), 1000.0);
            dlg->Memo1->setPlainText(QStringLiteral("充1000送100.5"));
            clickButton(dlg, "bbOk");
            // After the first OK has closed the dialog, a second press books nothing more, as the
            // single matching row shows.
            clickButton(dlg, "bbOk");
        });
        key(list.DBGridEh1, Qt::Key_F3);
        QCOMPARE(env.count("t_xuFeiRec", "F_JFprice = 1000 and F_YHprice = 1100.5"), 1);
        // The balance grows by the credited amount, not the paid one: 100 + 1100.5 = 1200.5.
        QCOMPARE(Fixture::balance(env, id), 1200.5);
        // The balance label uses a thousands separator and two decimals.
        QCOMPARE(list.lblBeginJE->text(), QStringLiteral("卡上余额：1,200.50元"));
        QCOMPARE(list.DBGridEh2->recordCount(), 2);
        // The history's current row is the new top-up, the second of the two records.
        QCOMPARE(list.DBGridEh2->currentRecord(), 1);
        // The footer sums the credited column: 100 + 1100.50 = 1200.50.
        QCOMPARE(list.DBGridEh2->footerText(list.DBGridEh2->columnIndex("F_YHprice")), QString("1200.50"));

        // With nothing typed the amount is zero; the refusal puts the focus back on the paid
        // amount.
        onModal<TDLGhyXuFei>([&](TDLGhyXuFei* dlg) {
            clickButton(dlg, "bbOk");
            QCOMPARE(env.prompts.texts().last(), QStringLiteral("续费金额不能为零！"));
            QVERIFY(focused(dlg->cePrice));
            clickButton(dlg, "bbCancel");
        });
        // btnCZ opens the same top-up dialog as F3.
        clickButton(&list, "btnCZ");
        QCOMPARE(env.count("t_xuFeiRec"), 2);

        // The status is changed behind the list, and openList reads the member again.
        env.exec("update t_member set F_HYstatus = '不可用' where F_ID = ?", {id});
        list.openList();
        // No handler is armed, so the refusal has to come before any dialog opens.
        key(list.DBGridEh1, Qt::Key_F3);
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("会员卡不可用，不能续费！"));
        QCOMPARE(env.prompts.messages.last().kind, 2);
    }

    // A write the database refuses in a card operation shows the system's message first and the
    // database's own text after it; nothing is stored.
    void refusedCardWritesShowTheSystemsMessageFirst()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "T1", "甲", "pw");
        // The database is made to refuse inserts into the top-up table and updates of the member
        // table.
        QVERIFY(env.failWrites("no_topup", "insert", "t_xuFeiRec"));
        QVERIFY(env.failWrites("no_change", "update", "t_member"));
        TfrmHYcltMan list;
        list.show();
        onModal<TDLGhyXuFei>([&](TDLGhyXuFei* dlg) {
            typeInto(dlg->cePrice, "100");
            clickButton(dlg, "bbOk");
            // The refused save leaves the top-up dialog open, so it is cancelled by hand.
            clickButton(dlg, "bbCancel");
        });
        key(list.DBGridEh1, Qt::Key_F3);
        onModal<TDLGhyPSD1>([](TDLGhyPSD1* dlg) {
            typeInto(dlg->edtPSword, "pw");
            clickButton(dlg, "bbOk");
        });
        // The loss report's password is accepted, and its state update is then refused by the
        // database.
        key(list.DBGridEh1, Qt::Key_F4); // the loss report
        QStringList failures;
        // Kind 3 is the message kind shown for the refused writes.
        for (const ScriptedPrompts::Message& m : env.prompts.messages)
            if (m.kind == 3)
                failures << m.text;
        // One failure message for each refused write.
        QCOMPARE(failures.size(), 2);
        for (const QString& shown : failures) {
            // The first line is the system's fixed text; the lines after it carry the database's
            // own message.
            QCOMPARE(shown.section('\n', 0, 0), QStringLiteral("保存失败，请检测数据库连接！"));
            QVERIFY2(shown.section('\n', 1).contains("fault"), qPrintable(shown));
        }
        QCOMPARE(env.count("t_xuFeiRec"), 0);
        // The refused update leaves the card usable.
        QCOMPARE(loaded(id).status, QStringLiteral("可  用"));
    }

    // Another terminal tops the card up while the list is open: moving back to the member
    // reloads the history, and the balance label (and the figures beside it) are read with it.
    void figuresFollowAnotherTerminal()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "T1", "甲");
        Fixture::member(env, "T2", "乙");
        Fixture::topUp(env, "T1", 730.5, 730.5);
        // The list opens on a balance of 730.5 and 12 points.
        env.exec("update t_member set F_beginJE = 730.5, F_hyJF = 12 where F_ID = ?", {id});
        TfrmHYcltMan list;
        list.show();
        QCOMPARE(list.lblBeginJE->text(), QStringLiteral("卡上余额：730.50元"));
        // These writes stand for another terminal changing the card while the list is open.
        Fixture::topUp(env, "T1", 50, 50);
        env.exec("update t_member set F_beginJE = 780.5, F_hyJF = 20 where F_ID = ?", {id});
        // Moving off the member and back onto it is what makes the list read its history and
        // figures again.
        key(list.DBGridEh1, Qt::Key_Down);
        key(list.DBGridEh1, Qt::Key_Up);
        QCOMPARE(list.DBGridEh1->value("F_ID").toInt(), id);
        QCOMPARE(list.DBGridEh2->recordCount(), 2);
        // 730.5 + 50 = 780.5, the balance written behind the list.
        QCOMPARE(list.lblBeginJE->text(), QStringLiteral("卡上余额：780.50元"));
        // The points label ends with a space.
        QCOMPARE(list.lblHyJF->text(), QStringLiteral("会员积分：20 "));
    }

    // Keys typed into the search box belong to it: characters, Ctrl+A (select all) and the
    // editing keys change its text and open nothing. The list's keys still work from the grid,
    // and Esc, which the box does not use, still closes the screen.
    void searchBoxKeepsItsKeys()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, "A1", "甲");
        TfrmHYcltMan list;
        list.show();
        // The list must be the active window for the key clicks to reach the focused widget.
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // The search box now searches by member number.
        list.ComboBox1->setCurrentIndex(list.ComboBox1->findText(QStringLiteral("编号")));
        // The catcher records the object name of each dialog that opens while it exists.
        auto catcher = std::make_unique<ModalCatcher>();
        list.Edit1->setFocus();
        // Plain letters and digits, including ones that could be shortcuts, end up in the box's
        // text.
        QTest::keyClicks(list.Edit1, "aA1");
        QCOMPARE(list.Edit1->text(), QString("aA1"));
        // Home then Delete removes the first character and leaves "A1".
        QTest::keyClick(list.Edit1, Qt::Key_Home);
        QTest::keyClick(list.Edit1, Qt::Key_Delete);
        QCOMPARE(list.Edit1->text(), QString("A1"));
        QCOMPARE(list.DBGridEh1->recordCount(), 1); // the search ran on the text
        // Ctrl+A selects the box's text instead of running the list's command.
        QTest::keyClick(list.Edit1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list.Edit1->selectedText(), QString("A1"));
        QTest::keyClick(list.Edit1, Qt::Key_End);
        // Gives any dialog opened by the keys above time to show up before the check.
        QTest::qWait(50);
        QCOMPARE(catcher->opened, QStringList());

        // Ctrl+A on the grid is the list's "新增"
        QTest::keyClick(list.DBGridEh1, Qt::Key_A, Qt::ControlModifier);
        // The same Ctrl+A pressed on the grid opens the member editor.
        QCOMPARE(catcher->opened, QStringList{"frmHYcltEdit"});
        // The catcher is destroyed before the next step.
        catcher.reset();
        QCOMPARE(list.Edit1->text(), QString("A1"));
        // Esc is not used by the box, so it reaches the screen and closes it.
        QTest::keyClick(list.Edit1, Qt::Key_Escape);
        QVERIFY(!list.isVisible());
    }

    // Esc on the open "其他操作(F4)" menu closes the menu alone, and a card key pressed on the
    // menu runs nothing of the screen; closing the screen closes its open menu with it.
    void menuKeepsItsKeys()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, "A1", "甲");
        TfrmHYcltMan list;
        list.show();
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // The "其他操作(F4)" button carries the menu.
        QMenu* menu = list.bbQT->menu();
        QVERIFY(menu);
        env.prompts.answers << Answer::No << Answer::No; // a loss report would stop at its question
        bool menuWasUp = false;
        // showMenu blocks until the menu closes, so these keys are sent from inside the menu's own
        // loop.
        QTimer::singleShot(0, [&] {
            menuWasUp = menu->isVisible();
            shot(menu, "member-list-other-menu");
            // F4 is the list's loss-report key; pressed on the menu it must run nothing, which the
            // empty prompt list confirms.
            QTest::keyClick(menu, Qt::Key_F4);
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTimer::singleShot(3000, menu, &QMenu::close); // ends the test if Esc left the menu up
        list.bbQT->showMenu();
        // The menu was up, Esc closed it, and the screen stayed open.
        QVERIFY(menuWasUp);
        QVERIFY(list.isVisible());
        QVERIFY(!menu->isVisible());
        QCOMPARE(env.prompts.texts(), QStringList());

        // The screen is rejected while its menu is up.
        QTimer::singleShot(0, &list, &QDialog::reject);
        QTimer::singleShot(3000, menu, &QMenu::close);
        QElapsedTimer shown;
        shown.start();
        list.bbQT->showMenu();
        // Returning long before the 3000 ms timer shows the menu closed with the screen and not
        // through that timer.
        QVERIFY(shown.elapsed() < 2000); // the menu went with the screen
        QVERIFY(!list.isVisible() && !menu->isVisible());
    }

    // F4: question, the loss dialog's password, then the state; the row turns red on grey.
    void lossReportFromTheList()
    {
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "G1", "甲", "pw");
        TfrmHYcltMan list;
        list.show();
        // The action's text follows the card's state; a usable card offers the loss report.
        QCOMPARE(list.actGS->text(), QStringLiteral("会员卡挂失"));
        // Armed before F4; the question comes first, then this dialog takes the password.
        onModal<TDLGhyPSD1>([](TDLGhyPSD1* dlg) {
            typeInto(dlg->edtPSword, "pw");
            clickButton(dlg, "bbOk");
        });
        key(list.DBGridEh1, Qt::Key_F4);
        // The question names the card number in quotes.
        QCOMPARE(env.prompts.texts().first(), QStringLiteral("真的要挂失会员卡号为 \"G1\" 的卡吗？"));
        QCOMPARE(loaded(id).status, QStringLiteral("不可用"));
        QCOMPARE(list.actGS->text(), QStringLiteral("取消挂失"));
        // The foreground and background of column 1 of the first row mark a lost card.
        const QModelIndex cell = list.DBGridEh1->gridModel()->index(0, 1);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(0xc0, 0xc0, 0xc0));
        // declined question: nothing more
        env.prompts.answers << 2;
        key(list.DBGridEh1, Qt::Key_F4);
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要取消会员卡号为 \"G1\" 的挂失吗？"));
        QCOMPARE(loaded(id).status, QStringLiteral("不可用"));
        // a cancelled password dialog: nothing either
        onModal<TDLGhyPSD1>([](TDLGhyPSD1* dlg) { clickButton(dlg, "bbCancel"); });
        key(list.DBGridEh1, Qt::Key_F4);
        QCOMPARE(loaded(id).status, QStringLiteral("不可用"));
        onModal<TDLGhyPSD1>([](TDLGhyPSD1* dlg) {
            typeInto(dlg->edtPSword, "pw");
            clickButton(dlg, "bbOk");
        });
        // Triggering the action takes the same path as F4; on a lost card it cancels the loss.
        list.actGS->trigger();
        QCOMPARE(loaded(id).status, QStringLiteral("可  用"));
        // One log row for each state change: the loss and its cancellation.
        QCOMPARE(env.count("LogRec", "F_OperType like '会员卡 \"G1\" %'"), 2);
    }

    // The rows follow the order in which the dialog checks its boxes.
    void cardChangeDialog_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newCard");
        QTest::addColumn<QString>("p1");
        QTest::addColumn<QString>("p2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("focus");
        // The first three rows leave the old password empty and still get card-number messages, so
        // the card number is checked before the password.
        QTest::newRow("empty") << "" << "" << "" << "" << QStringLiteral("新会员卡号不能为空，请重新输入！") << 0 << "edtNewHyCode";
        QTest::newRow("same") << "" << "H1" << "" << "" << QStringLiteral("新会员卡号不能和原会员卡号不能相同！") << 0
                              << "edtNewHyCode";
        // The taken number contains a quote, so the duplicate lookup must handle it literally.
        QTest::newRow("taken") << "" << QStringLiteral("他'的") << "" << "" << QStringLiteral("会员卡号重复，请重新输入！") << 0
                               << "edtNewHyCode";
        // A wrong old password and mismatched new passwords are reported with kind 2; the
        // card-number refusals use kind 0.
        QTest::newRow("old password") << "x" << "H2" << "" << "" << QStringLiteral("会员卡旧密码不对，请重新输入！") << 2
                                      << "edtOLDpsword";
        QTest::newRow("new passwords") << "pw" << "H2" << "a" << "b" << QStringLiteral("新密码根确认密码不相符，请检查输入！") << 2
                                       << "edtPSword1";
        // A kind of -1 marks the row where the change succeeds.
        QTest::newRow("done") << "pw" << QStringLiteral("新'卡%") << "n" << "n" << QString() << -1 << "";
    }
    void cardChangeDialog()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newCard);
        QFETCH(QString, p1);
        QFETCH(QString, p2);
        QFETCH(QString, message);
        QFETCH(int, kind);
        QFETCH(QString, focus);
        TestEnv env;
        env.loginAs();
        const int id = Fixture::member(env, "H1", "甲", "pw");
        Fixture::member(env, QStringLiteral("他'的"), "乙");
        TDLGhyHuanKa dlg(loaded(id));
        dlg.show();
        shot(&dlg, "dlghyhuanka");
        // The dialog shows the card kind of the fixture member.
        QCOMPARE(dlg.findChild<QLabel*>("lblIFnew")->text(), QStringLiteral("储值卡"));
        QCOMPARE(dlg.edtOLDpsword->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.edtNewHyCode->echoMode(), QLineEdit::Normal);
        // All four boxes are typed in every row; empty strings leave a box blank.
        typeInto(dlg.edtOLDpsword, oldPassword);
        typeInto(dlg.edtNewHyCode, newCard);
        typeInto(dlg.edtPSword1, p1);
        typeInto(dlg.edtPSword2, p2);
        clickButton(&dlg, "bbOk");
        if (kind < 0) {
            QVERIFY(env.prompts.messages.isEmpty());
            QVERIFY(!dlg.isVisible());
            QCOMPARE(loaded(id).card, newCard);
            QCOMPARE(loaded(id).password, QString("n"));
            return;
        }
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.messages.first().kind, kind);
        // The focus ends on the box named in the row, or nowhere for an empty name.
        QCOMPARE(dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString(), focus);
        QVERIFY(dlg.isVisible());
        // A refused change leaves the card number as it was.
        QCOMPARE(loaded(id).card, QString("H1"));
    }

    // The transfer searches the target; several matches open a list. "全部金额" empties the source.
    void transferDialog()
    {
        TestEnv env;
        env.loginAs();
        const int source = Fixture::member(env, "S1", "甲");
        Fixture::member(env, "T1", "乙");
        Fixture::member(env, "T2", "丙");
        Fixture::topUp(env, "S1", 300, 300);
        env.exec("update t_member set F_beginJE = 300 where F_ID = ?", {source});
        TDLGhyZhuanZ dlg(loaded(source));
        dlg.show();
        shot(&dlg, "dlghyzhuanz");
        // Index 0 transfers the whole balance, so the amount shows the 300 and cannot be edited.
        QCOMPARE(dlg.rgJE->itemIndex(), 0);
        QCOMPARE(dlg.cePrice->value(), 300.0);
        QVERIFY(dlg.cePrice->isReadOnly());
        // The amount box shows the value in currency format.
        QCOMPARE(dlg.cePrice->text(), QStringLiteral("￥300.00"));
        // With no target chosen yet, OK is refused.
        clickButton(&dlg, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("请选择转入会员卡号！"));
        typeInto(dlg.edtQryHYcode, "nobody");
        key(dlg.edtQryHYcode, Qt::Key_Return);
        // An unknown number gets a message naming it.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("卡号： nobody 不属于储值卡或不存在，请重新输入！"));
        // The lower-case "s1" finds "S1", so the lookup ignores case; the target is then refused
        // as the source card itself.
        typeInto(dlg.edtQryHYcode, "s1");
        key(dlg.edtQryHYcode, Qt::Key_Return);
        clickButton(&dlg, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("转入会员卡不能是转出会员卡本身，请重新选择！"));
        // "T" matches both "T1" and "T2", so the search opens a list to choose from.
        typeInto(dlg.edtQryHYcode, "T");
        onModal<TDLGhyZhuanZXz>([](TDLGhyZhuanZXz* list) {
            QCOMPARE(list->DBGridEh1->recordCount(), 2);
            // Row 1 of the list is "T2", as the labels below confirm.
            list->DBGridEh1->setCurrentRecord(1);
            clickButton(list, "bbOk");
        });
        // F2 on the dialog runs the search for the typed text.
        key(&dlg, Qt::Key_F2);
        QCOMPARE(dlg.lblHYcode2->text(), QString("T2"));
        QCOMPARE(dlg.lblName2->text(), QStringLiteral("丙"));
        QCOMPARE(dlg.edtQryHYcode->text(), QString("T2"));
        clickButton(&dlg, "bbOk");
        // The second press after the dialog has closed books nothing more; the row count below
        // stays at three.
        clickButton(&dlg, "bbOk");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(Fixture::balance(env, source), 0.0);
        // The whole 300 went to "T2".
        QCOMPARE(env.value("select F_beginJE from t_member where F_hycode = 'T2'").toDouble(), 300.0);
        QCOMPARE(env.count("t_xuFeiRec"), 3); // the top-up and the two transfer rows
    }

    void transferOfAChosenAmount()
    {
        TestEnv env;
        env.loginAs();
        const int source = Fixture::member(env, "S1", "甲");
        Fixture::member(env, "T1", "乙");
        Fixture::topUp(env, "S1", 300, 300);
        TDLGhyZhuanZ dlg(loaded(source));
        dlg.show();
        typeInto(dlg.edtQryHYcode, "T1");
        // btnQuery runs the same search as Return in the box.
        clickButton(&dlg, "btnQuery");
        QCOMPARE(dlg.lblHYcode2->text(), QString("T1"));
        // The second choice lets the amount be typed; it starts at zero.
        dlg.rgJE->button(1)->click();
        QVERIFY(!dlg.cePrice->isReadOnly());
        QCOMPARE(dlg.cePrice->value(), 0.0);
        clickButton(&dlg, "bbOk");
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("转帐金额不能为零！"));
        QVERIFY(focused(dlg.cePrice));
        // typeText adds to the focused box without selecting its old content first.
        typeText(dlg.cePrice, "-12.5"); // the box takes no minus sign
        QCOMPARE(dlg.cePrice->value(), 12.5);
        clickButton(&dlg, "bbOk");
        QVERIFY(!dlg.isVisible());
        // 300 - 12.5 = 287.5.
        QCOMPARE(Fixture::balance(env, source), 287.5);
    }

    // Operators see only the card actions they hold; a hidden action's key does nothing.
    void permissionsHideCardActions()
    {
        TestEnv env;
        // An operator row with an empty password and both flags at zero, so only its OperLimit
        // rows grant anything.
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('clerk','',0,0,'')");
        // The clerk holds the top-up and card-change rights only.
        for (const char* name : {"会员充值", "会员换卡"})
            env.exec("insert into OperLimit(F_OperName,F_lmtName) values('clerk',?)", {QString::fromUtf8(name)});
        env.loginAs("clerk");
        Fixture::member(env, "P1", "甲");
        bool dialogOpened = false;
        // Any modal dialog that opens during the checks below is recorded and rejected.
        QPointer<QTimer> watch = onModal<QDialog>([&](QDialog* d) {
            dialogOpened = true;
            d->reject();
        });
        TfrmHYcltMan list;
        list.show();
        QVERIFY(list.actCZ->isVisible() && list.btnCZ->isVisible());
        // Of the card actions only the card change stays visible, besides the top-up.
        QVERIFY(!list.actGS->isVisible() && list.actHK->isVisible() && !list.actZZ->isVisible());
        QVERIFY(list.bbQT->isVisible());
        // F4, F6 and a direct trigger of the hidden actZZ must open nothing and raise no message.
        key(list.DBGridEh1, Qt::Key_F4);
        key(list.DBGridEh1, Qt::Key_F6);
        list.actZZ->trigger();
        // Gives the watch time to see a dialog, if one opened.
        QTest::qWait(30);
        QVERIFY(!dialogOpened);
        QVERIFY(env.prompts.messages.isEmpty());
        // Deleting the watch stops its polling; if it had already ended, the QPointer is null and
        // the delete does nothing.
        delete watch;

        // The capitalised "ADMIN" sees every card action.
        env.loginAs("ADMIN");
        TfrmHYcltMan all;
        all.show();
        for (QAction* a : {all.actCZ, all.actGS, all.actHK, all.actZZ})
            QVERIFY(a->isVisible());
        env.loginAs("nobody");
        TfrmHYcltMan none;
        none.show();
        // An operator with no rights sees neither the top-up button nor the menu button.
        QVERIFY(!none.btnCZ->isVisible() && !none.bbQT->isVisible());
    }

    void pickerFillsTheCallersBoxes_data()
    {
        // Each mode fills a different set of the caller's boxes.
        QTest::addColumn<int>("mode");
        QTest::newRow("reservation") << int(TdlgMemXz::ReservationMode);
        QTest::newRow("opening") << int(TdlgMemXz::OpeningMode);
        QTest::newRow("checkout") << int(TdlgMemXz::CheckoutMode);
    }
    void pickerFillsTheCallersBoxes()
    {
        QFETCH(int, mode);
        TestEnv env;
        env.loginAs();
        // A quote in the card number checks the picker passes it back literally.
        const int id = Fixture::member(env, "M'1", QStringLiteral("会员甲"));
        env.exec("update t_member set F_movephone = '13900001111', F_jibie = '金卡会员', F_rate = 0.9, F_beginJE = 88.5,"
                 " F_hyJF = 12, F_hyXF = 345 where F_ID = ?",
                 {id});
        // The last argument marks the member as withdrawn, and the picker leaves it out.
        Fixture::member(env, "W1", QStringLiteral("停用"), "", QStringLiteral("可  用"), 1);
        QLineEdit name, phone, card, memberCard, level;
        NumberEdit rate, balance, points, consumption;
        // The boxes of the calling screen, in the order the picker fills them.
        TdlgMemXz::Boxes boxes{&name, &phone, &card, &memberCard, &level, &rate, &balance, &points, &consumption};
        MemberRecord chosen;
        onModal<TdlgMemXz>([](TdlgMemXz* dlg) {
            QCOMPARE(dlg->DBGridEh1->recordCount(), 1); // withdrawn members are not offered
            // A search by the last digits of the phone still finds the one member.
            typeInto(dlg->edtQryCode, "1111");
            clickButton(dlg, "bbQuery");
            QCOMPARE(dlg->DBGridEh1->recordCount(), 1);
            emit dlg->DBGridEh1->recordActivated(0);
        });
        // The picker returns the chosen card number and fills the record given by pointer.
        QCOMPARE(TdlgMemXz::choose(nullptr, "old", mode, boxes, &chosen), QString("M'1"));
        QCOMPARE(chosen.id, id);
        QCOMPARE(card.text(), QString("M'1"));
        QCOMPARE(name.text(), QStringLiteral("会员甲"));
        // Checkout fills the member card, level, rate, balance, points and consumption but leaves
        // the phone empty; the other modes fill the phone and leave those empty.
        if (mode == TdlgMemXz::CheckoutMode) {
            QCOMPARE(memberCard.text(), QString("M'1"));
            QCOMPARE(level.text(), QStringLiteral("金卡会员"));
            QCOMPARE(rate.value(), 0.9);
            QCOMPARE(balance.value(), 88.5);
            QCOMPARE(points.value(), 12.0);
            QCOMPARE(consumption.value(), 345.0);
            QVERIFY(phone.text().isEmpty());
        } else {
            QCOMPARE(phone.text(), QString("13900001111"));
            QVERIFY(memberCard.text().isEmpty() && level.text().isEmpty());
        }
        // closed without a choice: the caller's card comes back, its boxes untouched
        name.clear();
        onModal<TdlgMemXz>([](TdlgMemXz* dlg) { clickButton(dlg, "bbClose"); });
        // Closing without a choice returns the card passed in, and the name box stays as the test
        // left it.
        QCOMPARE(TdlgMemXz::choose(nullptr, "old", mode, boxes), QString("old"));
        QVERIFY(name.text().isEmpty());
    }

    void advancedSearchAndCategories()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, "A1", "甲");
        const int b = Fixture::member(env, "B1", "乙");
        env.exec("update t_member set F_IFnew = '计次卡', F_sex = '女' where F_ID = ?", {b});
        // "C1" is withdrawn, so the list hides it by default.
        Fixture::member(env, "C1", "丙", "", QStringLiteral("可  用"), 1);
        TfrmHYcltMan list;
        list.show();
        QCOMPARE(list.DBGridEh1->recordCount(), 2);
        QCOMPARE(list.panelText(0), QStringLiteral("记录数：2"));
        // cbFlag toggles showing the withdrawn members; the second click hides them again.
        clickButton(&list, "cbFlag");
        QCOMPARE(list.DBGridEh1->recordCount(), 3);
        clickButton(&list, "cbFlag");

        // cancelled dialog: the button stays up
        onModal<TDlgEmpCX>([](TDlgEmpCX* dlg) { clickButton(dlg, "bbClose"); });
        // F2 opens the advanced search; closing it without searching leaves the quick search in
        // force.
        key(list.DBGridEh1, Qt::Key_F2);
        QVERIFY(!list.sbGJ->isChecked() && !list.isAdvancedSearch());

        onModal<TDlgEmpCX>([](TDlgEmpCX* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("会员查询对话框"));
            shot(dlg, "dlgempcx");
            // The first from-date box starts disabled.
            QVERIFY(!dlg->dtpFromDate1->isEnabled());
            dlg->cbbIFnew->setCurrentIndex(dlg->cbbIFnew->findText(QStringLiteral("计次卡")));
            // Ctrl+S in the dialog runs the search with the chosen card kind.
            key(dlg->edtName, Qt::Key_S, Qt::ControlModifier);
        });
        // The sbGJ button opens the same dialog; a completed search leaves it pressed and marked
        // red.
        clickButton(&list, "sbGJ");
        QVERIFY(list.sbGJ->isChecked() && list.isAdvancedSearch());
        QVERIFY(list.sbGJ->styleSheet().contains("red"));
        QCOMPARE(list.DBGridEh1->recordCount(), 1);
        // Under the advanced search the panel counts "会员总数" instead of "记录数".
        QCOMPARE(list.panelText(0), QStringLiteral("会员总数：1"));
        clickButton(&list, "sbGJ"); // back to the quick search
        QVERIFY(!list.sbGJ->isChecked() && !list.sbGJ->styleSheet().contains("red"));
        QCOMPARE(list.panelText(0), QStringLiteral("记录数：2"));

        // category panel: "性    别" offers exactly 男 and 女; "全部" never filters
        list.cbbListType->setCurrentIndex(2);
        // Index 2 of the category types is the sex; its rows are "全部" followed by the two sexes.
        QCOMPARE(list.vleList->rowCount(), 3);
        QCOMPARE(list.vleList->item(0, 1)->text(), QStringLiteral("全部"));
        QCOMPARE(list.vleList->item(2, 1)->text(), QStringLiteral("女"));
        // Picking "女" leaves only "B1"; picking "全部" shows both usable members again.
        list.vleList->setCurrentCell(2, 1);
        QCOMPARE(list.DBGridEh1->recordCount(), 1);
        QCOMPARE(list.currentCard(), QString("B1"));
        list.vleList->setCurrentCell(0, 1);
        QCOMPARE(list.DBGridEh1->recordCount(), 2);
        // typing in the quick search box reruns it
        list.ComboBox1->setCurrentIndex(1);
        // With the search type set to index 1, typing "乙" alone narrows the list to one member.
        typeInto(list.Edit1, QStringLiteral("乙"));
        QCOMPARE(list.DBGridEh1->recordCount(), 1);
        list.ComboBox1->setCurrentIndex(0); // a new type empties the text
        QVERIFY(list.Edit1->text().isEmpty());
        QCOMPARE(list.DBGridEh1->recordCount(), 2);
    }

    void deleteFromTheList()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, "D'1", "甲");
        // A settlement and a top-up that belong to the member, to see which of them the deletion
        // removes.
        Fixture::settlement(env, "D'1", 10, 1, true);
        Fixture::topUp(env, "D'1", 10, 10);
        TfrmHYcltMan list;
        list.show();
        // The queued 2 declines the question, so the member stays.
        env.prompts.answers << 2;
        key(list.DBGridEh1, Qt::Key_Delete);
        QCOMPARE(env.prompts.texts().last(),
                 QStringLiteral("删除当前会员 \"D'1\"，会删除当前会员\n的所有相关资料，真的要删除当前会员吗？"));
        QCOMPARE(env.prompts.questionTitles.last(), QStringLiteral("系统提示"));
        QCOMPARE(env.count("t_member"), 1);
        // With no answer queued the next press goes through and the member is deleted.
        key(list.DBGridEh1, Qt::Key_Delete);
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("删除会员资料成功！"));
        // The member's row and its settlements are gone, while its top-up record is kept.
        QCOMPARE(env.count("t_member") + env.count("t_jieZ"), 0);
        QCOMPARE(env.count("t_xuFeiRec"), 1);
        QCOMPARE(list.DBGridEh1->recordCount(), 0);
        key(list.DBGridEh1, Qt::Key_Delete); // an empty list: nothing
        // Three messages in all, two questions and the success, so Delete on an empty list asks
        // nothing.
        QCOMPARE(env.prompts.messages.size(), 3);
    }

    // The templates read the member list as frxDM and frxDMM and the card history as frxDDD;
    // the export writes the member grid and opens it.
    void printAndExport()
    {
        TestEnv env;
        env.loginAs();
        Fixture::member(env, "K1", "甲");
        Fixture::topUp(env, "K1", 500, 550);
        // A template written into the Qr folder under the environment's directory, where the print
        // action looks for it.
        QFile tpl(env.dir() + "Qr/frHYcltMan1.fr3");
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        // The title combines a field from frxDMM, one from frxDM and the sum of the credited
        // amounts in frxDDD.
        tpl.write("<html><head><title>[frxDMM.\"F_hycode\"]/[frxDM.\"F_name\"]/[SUM(frxDDD.\"F_YHprice\") \"0.00\"]"
                  "</title></head><body>x</body></html>");
        tpl.close();
        TfrmHYcltMan list;
        list.show();
        list.findChild<QAction*>("actPrint_frHYcltMan1")->trigger();
        // 550.00 is the credited amount of the single top-up of 500 paid and 550 credited.
        QCOMPARE(env.prompts.previews, QStringList{QStringLiteral("K1/甲/550.00")});
        // The second print action previews as well, bringing the count to two.
        list.findChild<QAction*>("actPrint_frHYcltMan")->trigger();
        QCOMPARE(env.prompts.previews.size(), 2);
        // The export opens one file, an .xlsx workbook.
        clickButton(&list, "tbExport");
        QCOMPARE(env.prompts.opened.size(), 1);
        QVERIFY(env.prompts.opened.first().endsWith(".xlsx"));
    }

    // The member class comes from the category tree: its button, or Enter in the empty box.
    void memberClassFromTheTree()
    {
        TestEnv env;
        env.loginAs();
        // Two tree entries, a class and its child, each with its backslash path as F_likecode.
        env.exec("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001','个人会员',?,'goodtype'),"
                 "('001001','散客',?,'goodtype')",
                 {QStringLiteral("\\\\个人会员"), QStringLiteral("\\\\个人会员\\散客")});
        // No list is needed for the class box, so the editor has no parent.
        TfrmHYcltEdit ed(nullptr, TfrmHYcltEdit::AddMode);
        ed.show();
        // Arms a handler that selects the tree item with the given code and confirms it.
        auto pick = [](const QString& code) {
            onModal<TFrmTreeCodeMan>([code](TFrmTreeCodeMan* tree) {
                for (QTreeWidgetItemIterator it(tree->tvTree); *it; ++it)
                    if ((*it)->data(0, TFrmTreeCodeMan::RoleCode).toString() == code)
                        tree->tvTree->setCurrentItem(*it);
                clickButton(tree, "BitBtn1");
            });
        };
        pick("001001");
        // The button puts the chosen item's path into the class box.
        clickButton(&ed, "btnType");
        QCOMPARE(ed.edttype->text(), QStringLiteral("\\\\个人会员\\散客"));
        ed.edttype->clear();
        pick("001");
        ed.edttype->setFocus();
        // Return in the empty class box opens the same tree.
        key(ed.edttype, Qt::Key_Return);
        QCOMPARE(ed.edttype->text(), QStringLiteral("\\\\个人会员"));
    }

    void levelEditor()
    {
        TestEnv env;
        env.loginAs();
        const int m = Fixture::member(env, "L1", "甲");
        TfrmJiBieSet screen;
        screen.show();
        shot(&screen, "frmjibieset");
        QCOMPARE(screen.windowTitle(), QStringLiteral("会员级别设置"));
        // Four levels are seeded; the grid shows code, name, rate and the two ends of the points
        // range.
        QCOMPARE(screen.DBGridEh1->recordCount(), 4);
        QCOMPARE(screen.DBGridEh1->gridModel()->columnCount(), 5); // code, name, rate, points range
        // The first level, "普通会员", is the one the fixture member holds.
        QCOMPARE(screen.edtName->text(), QStringLiteral("普通会员"));
        // renaming the level the member holds renames it there too
        typeInto(screen.edtName, QStringLiteral("大众会员"));
        clickButton(&screen, "bbSave");
        // The rename is carried into t_member as well.
        QCOMPARE(env.value("select F_jibie from t_member where F_ID = ?", {m}).toString(), QStringLiteral("大众会员"));
        clickButton(&screen, "bbDelete");
        // A level held by a member cannot be deleted.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("该级别已有会员使用，不能删除！"));
        clickButton(&screen, "bbNew");
        typeInto(screen.edtCode, "05");
        typeInto(screen.edtName, QStringLiteral("员工卡"));
        typeInto(screen.rceRate, "1.5");
        clickButton(&screen, "bbSave");
        // The rate must lie above 0 and at most 1, so 1.5 is refused.
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("折扣率必须大于0且不大于1！"));
        typeInto(screen.rceRate, "0.5");
        typeInto(screen.ceEnd, "100");
        clickButton(&screen, "bbSave");
        // The new level is stored with its rate and the upper end of its points range.
        QCOMPARE(env.count("T_jibie", "F_name = ? and F_rate = 0.5 and F_end = 100", {QStringLiteral("员工卡")}), 1);
        // The grid moves to the level just saved, so the delete below removes it.
        QCOMPARE(screen.DBGridEh1->value("F_name").toString(), QStringLiteral("员工卡"));
        clickButton(&screen, "bbDelete");
        // The unused new level could be deleted, leaving the four seeded ones.
        QCOMPARE(env.count("T_jibie"), 4);
        // the editor's level list shows the site's levels
        TfrmHYcltEdit ed(nullptr, TfrmHYcltEdit::AddMode);
        // The renamed level appears in the editor's level list, past the blank entry at index 0.
        QVERIFY(ed.cbbjibie->findText(QStringLiteral("大众会员")) > 0);
    }

    void mainWindowOpensTheMemberScreens()
    {
        TestEnv env;
        env.loginAs();
        TFrmMain w;
        // Each command must be enabled and open its own screen, recognised by the dialog's object
        // name.
        for (const char* command : {"Action203", "Action113"}) {
            QAction* a = w.command(command);
            QVERIFY(a && a->isEnabled());
            bool opened = false;
            onModal<QDialog>([&](QDialog* d) {
                opened = d->objectName() == (QString(command) == "Action203" ? "frmHYcltMan" : "frmJiBieSet");
                // The dialog is rejected so that trigger returns and the loop goes on.
                d->reject();
            });
            a->trigger();
            QVERIFY2(opened, command);
        }
        // N68 carries the level-setting text.
        QCOMPARE(w.command("N68")->text(), QStringLiteral("会员级别设置"));
    }
};

HEWU_TEST(TestMemberScreens)
#include "test_memberscreens.moc"
