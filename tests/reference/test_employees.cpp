/*
 * GUI tests for the employee list (TfrmEmpMan) and the employee editor (TfrmEmpEdit), each run
 * against a fresh TestEnv database. The helpers in the anonymous namespace seed t_employee, switch
 * automatic numbering, read the codes the list grid shows, and answer the image viewer the editor
 * opens. Each test builds the list first and then opens an editor on it, so the editor can add or
 * move rows in that list. Results are checked in three places: the widgets, the rows in the
 * database, and the prompts TestEnv records instead of showing message boxes.
 */
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "data/session.h"
#include "reference/empedit.h"
#include "reference/empman.h"
#include "reference/imagedisp.h"
#include "testenv.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {
// Inserts one row with bound parameters, so quotes and percent signs in names reach the table
// unchanged; flag 1 is the value the out-of-service tests use for a hidden row.
void addEmployee(TestEnv& env, const QString& code, const QString& name, const QString& dept = {}, int flag = 0)
{
    QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Dept,F_Flag) values(?,?,?,?)", {code, name, dept, flag}));
}

// Writes the numbering switch to SysInfo and then logs in again. Every caller does this before
// building any screen.
void setAutoNumbering(TestEnv& env, bool on)
{
    QVERIFY(env.exec("update SysInfo set F_YG = ?", {on ? 1 : 0}));
    env.loginAs("admin");
}

// Reads F_Code from every grid row in display order, so comparisons check both which rows are
// shown and their order.
QStringList listedCodes(TfrmEmpMan& list)
{
    QStringList out;
    for (int r = 0; r < list.DBGridEh1->recordCount(); ++r)
        out << list.DBGridEh1->value(r, "F_Code").toString();
    return out;
}

// A small image in one solid colour, so a pixel read back after lossy JPEG storage can be checked
// against (20, 40, 220) with a tolerance.
QImage sample()
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(20, 40, 220));
    return img;
}

// Answers the image viewer that the editor opens: load `file` (or clear), then save.
void driveViewer(TestEnv& env, const QString& file)
{
    // The file answer is queued before the viewer opens, because the viewer's load action takes it
    // from the prompts when it asks for a file. An empty name queues nothing and clears the photo
    // instead.
    if (!file.isEmpty())
        env.prompts.fileAnswers << file;
    // A zero-delay timer only fires once an event loop runs. Here that loop is the modal viewer
    // the next btnLoadImage click opens, so the viewer is the active modal widget when the lambda
    // runs.
    QTimer::singleShot(0, [file] {
        auto* v = qobject_cast<TfrmImageDisp*>(QApplication::activeModalWidget());
        QVERIFY(v);
        v->findChild<QAction*>(file.isEmpty() ? "actClear" : "actLoad")->trigger();
        v->findChild<QAction*>("actSave")->trigger();
    });
}
}

class TestEmployees : public QObject {
    Q_OBJECT
private slots:
    // The expected values fit this rule: take the highest existing code in text order and add one
    // to its last three digits. For example, A011 beats A009 and 0999 in text order and becomes
    // A012, 099 becomes 100, and an empty table starts at 001.
    void automaticNumbers_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QStringList{} << "001";
        QTest::newRow("099") << QStringList{"001", "099"} << "100";
        QTest::newRow("letters kept") << QStringList{"A009", "A011", "0999"} << "A012";
    }
    void automaticNumbers()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        TestEnv env;
        setAutoNumbering(env, true);
        for (const QString& c : codes)
            addEmployee(env, c, "n" + c);
        TfrmEmpMan list;
        list.show();
        // The list is shown before the editor because the editor is tied to that list. The last
        // check below reads the list's current row.
        TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
        ed.show();
        QCOMPARE(ed.windowTitle(), QString("员工档案信息 - 新增"));
        QCOMPARE(ed.edtcode->text(), next);
        // With automatic numbering the drawn code can be neither typed into nor focused.
        QVERIFY(ed.edtcode->isReadOnly());
        QCOMPARE(ed.edtcode->focusPolicy(), Qt::NoFocus);
        typeText(ed.edtName, "王五");
        clickButton(&ed, "bbOk");
        QCOMPARE(env.value("select F_Name from t_employee where F_Code = ?", {next}).toString(), QString("王五"));
        QVERIFY(!ed.isVisible());
        QCOMPARE(list.DBGridEh1->value("F_Code").toString(), next); // the list stands on the new row
    }

    // The editor drew 001, then a direct insert takes 001 before OK is pressed. The first OK must
    // not insert a duplicate or show a message. It draws 002 instead, and only the second OK
    // saves.
    void takenNumberIsRedrawn()
    {
        TestEnv env;
        setAutoNumbering(env, true);
        TfrmEmpMan list;
        list.show();
        TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
        ed.show();
        QCOMPARE(ed.edtcode->text(), QString("001"));
        addEmployee(env, "001", "先来的"); // another desk took the number meanwhile
        typeText(ed.edtName, "后到的");
        clickButton(&ed, "bbOk");
        QCOMPARE(env.count("t_employee"), 1);
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(ed.edtcode->text(), QString("002"));
        clickButton(&ed, "bbOk");
        QCOMPARE(env.value("select F_Name from t_employee where F_Code='002'").toString(), QString("后到的"));
    }

    // Numbering is off, so codes are typed, and both empty and duplicate codes are refused with a
    // message.
    void typedNumbersAreChecked()
    {
        TestEnv env;
        setAutoNumbering(env, false);
        addEmployee(env, "E01", "甲");
        addEmployee(env, "E02", "乙");
        TfrmEmpMan list;
        list.show();
        {
            TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
            ed.show();
            QVERIFY(!ed.edtcode->isReadOnly());
            clickButton(&ed, "bbOk");
            // kindOf returns the kind recorded for the prompt with this text. These tests expect 0
            // for the refusal messages.
            QCOMPARE(env.prompts.kindOf("当前员工编号不能为空！"), 0);
            typeText(ed.edtcode, " e01 "); // letter case and blanks do not make it new
            clickButton(&ed, "bbOk");
            QCOMPARE(env.prompts.kindOf("员工编号重复，请重新输入！"), 0);
            // Both refusals leave the table at its two seeded rows.
            QCOMPARE(env.count("t_employee"), 2);
        }
        // editing without changing the number is accepted; taking another's number is not
        list.DBGridEh1->setCurrentRecord(0);
        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        QCOMPARE(ed.windowTitle(), QString("员工档案信息 - 修改"));
        QCOMPARE(ed.edtcode->text(), QString("E01"));
        ed.edtName->setText("甲'改");
        clickButton(&ed, "bbOk");
        QCOMPARE(env.value("select F_Name from t_employee where F_Code='E01'").toString(), QString("甲'改"));

        env.prompts.messages.clear();
        // This second editor opens on the same current row E01, so typing E02 collides with the
        // other seeded row.
        TfrmEmpEdit ed2(&list, TfrmEmpEdit::EditMode);
        ed2.show();
        ed2.edtcode->setText("E02");
        clickButton(&ed2, "bbOk");
        QCOMPARE(env.prompts.kindOf("员工编号重复，请重新输入！"), 0);
    }

    // With automatic numbering on, an edited code whose last three characters are not all digits
    // is refused, and the stored code stays 001.
    void autoNumberingWantsThreeDigitsAtTheEnd()
    {
        TestEnv env;
        setAutoNumbering(env, true);
        addEmployee(env, "001", "甲");
        TfrmEmpMan list;
        list.show();
        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        QVERIFY(!ed.edtcode->isReadOnly());
        ed.edtcode->setText("A01X");
        clickButton(&ed, "bbOk");
        QCOMPARE(env.prompts.kindOf("采用自动编号，货品编号最后三位必须全为数字！"), 0);
        QCOMPARE(env.value("select F_Code from t_employee").toString(), QString("001"));
    }

    // The flag checkbox marks an employee out of service. After saving, the list drops that row
    // and its status panel count falls from 2 to 1. Ticking CheckBox2 shows the row again, and the
    // flag stays 1 in the table.
    void outOfServiceHiddenUnlessIncluded()
    {
        TestEnv env;
        setAutoNumbering(env, false);
        addEmployee(env, "001", "甲");
        addEmployee(env, "002", "乙");
        TfrmEmpMan list;
        list.show();
        QCOMPARE(list.panelText(2), QString("记录数：2"));
        list.DBGridEh1->setCurrentRecord(1);
        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        ed.cbFlag->click();
        clickButton(&ed, "bbOk");
        QCOMPARE(listedCodes(list), QStringList{"001"});
        QCOMPARE(list.panelText(2), QString("记录数：1"));
        list.CheckBox2->click();
        QCOMPARE(listedCodes(list), (QStringList{"001", "002"}));
        QCOMPARE(env.value("select F_Flag from t_employee where F_Code='002'").toInt(), 1);
    }

    // With cbContinue ticked, OK saves the row and keeps the editor open. It empties the fields,
    // unticks the birthday and draws the next code, 002.
    void keepAddingClearsAndDrawsTheNextNumber()
    {
        TestEnv env;
        setAutoNumbering(env, true);
        TfrmEmpMan list;
        list.show();
        TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
        ed.show();
        ed.cbContinue->setChecked(true);
        typeText(ed.edtName, "甲");
        ed.cbbsex->setEditText("男");
        ed.edtAddress->setText("北京路1号");
        ed.dtpBirthday->setChecked(true);
        ed.dtpBirthday->setDate(QDate(1990, 5, 17));
        clickButton(&ed, "bbOk");
        QVERIFY(ed.isVisible());
        QCOMPARE(ed.edtcode->text(), QString("002"));
        QVERIFY(ed.edtName->text().isEmpty());
        QVERIFY(ed.cbbsex->currentText().isEmpty());
        QVERIFY(!ed.dtpBirthday->isChecked());
        QCOMPARE(env.value("select F_Address from t_employee where F_Code='001'").toString(), QString("北京路1号"));
        // The birthday is read back as ISO text, which is how TestEnv's query returns the stored
        // date.
        QCOMPARE(env.value("select F_birthday from t_employee where F_Code='001'").toString(), QString("1990-05-17"));
        QCOMPARE(env.value("select F_Sex from t_employee where F_Code='001'").toString(), QString("男"));
        QCOMPARE(listedCodes(list), QStringList{"001"});
    }

    // storedHead is the leading bytes files of each format begin with ("BM" for BMP). The
    // upper-case .JPEG row checks that the extension's case does not change the format used.
    void photoRoundTrip_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("fileFormat");
        QTest::addColumn<QByteArray>("storedHead");
        QTest::newRow("bmp") << "photo.bmp" << QByteArray("BMP") << QByteArray("BM");
        QTest::newRow("JPEG upper case") << "photo.JPEG" << QByteArray("JPEG") << QByteArray("\xFF\xD8");
    }
    void photoRoundTrip()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, fileFormat);
        QFETCH(QByteArray, storedHead);
        TestEnv env;
        setAutoNumbering(env, true);
        const QString file = env.dir() + fileName;
        // The sample is written to disk in the row's format, and that file is what the viewer
        // loads.
        QVERIFY(sample().save(file, fileFormat.constData()));
        TfrmEmpMan list;
        list.show();
        {
            TfrmEmpEdit ed(&list, TfrmEmpEdit::AddMode);
            ed.show();
            driveViewer(env, file);
            clickButton(&ed, "btnLoadImage");
            QCOMPARE(ed.photoPath(), file);
            typeText(ed.edtName, "有照片");
            clickButton(&ed, "bbOk");
        }
        // The full path is held by the editor, but only the file name is stored in F_imagePath.
        QCOMPARE(env.value("select F_imagePath from t_employee").toString(), fileName); // the name only
        const QByteArray stored = env.value("select F_EmpImage from t_employee").toByteArray();
        QVERIFY(stored.startsWith(storedHead));

        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        // Opening the saved row decodes the stored bytes back into an 8×6 image. The colour is
        // checked within 12 per channel because JPEG does not keep pixels exactly.
        QCOMPARE(ed.photo().size(), QSize(8, 6));
        const QColor c = ed.photo().pixelColor(4, 3);
        QVERIFY(qAbs(c.blue() - 220) < 12 && qAbs(c.red() - 20) < 12);
        // unchanged, the photo is written back as it was
        ed.edtphone->setText("555");
        clickButton(&ed, "bbOk");
        // Saving a row whose photo was not touched must leave F_EmpImage byte-for-byte equal to
        // what was stored.
        QCOMPARE(env.value("select F_EmpImage from t_employee").toByteArray(), stored);

        // cleared in the viewer and saved: the photo goes
        TfrmEmpEdit ed2(&list, TfrmEmpEdit::EditMode);
        ed2.show();
        // Clearing in the viewer and saving makes the photo null. After OK, the image column is
        // NULL and the path column is empty.
        driveViewer(env, {});
        clickButton(&ed2, "btnLoadImage");
        QVERIFY(ed2.photo().isNull());
        clickButton(&ed2, "bbOk");
        QVERIFY(env.value("select F_EmpImage from t_employee").isNull());
        QCOMPARE(env.value("select F_imagePath from t_employee").toString(), QString());
    }

    void queriesWithAwkwardText()
    {
        TestEnv env;
        // Row 004 carries flag 1, so it stays out of every result below. Only three codes are
        // listed at the start.
        addEmployee(env, "001", "O'Brien", "厨房");
        addEmployee(env, "002", "100%纯", "前厅");
        addEmployee(env, "003", "张三", "厨房");
        addEmployee(env, "004", "李四", "保安", 1);
        QVERIFY(env.exec("update t_employee set F_Mem = '说''明' where F_Code='003'"));
        TfrmEmpMan list;
        list.show();
        QCOMPARE(listedCodes(list), (QStringList{"001", "002", "003"}));

        struct Case {
            int type;
            QString text;
            QStringList codes;
        };
        // Going by the rows expected, type 0 searches codes, type 1 names and type 5 the memo.
        // Quotes, percent signs and statement text are matched as plain characters. The statement
        // text finds nothing, and the table still has four rows afterward.
        const QList<Case> cases = {
            {1, "'", {"001"}}, {1, "张", {"003"}}, {1, "100%", {"002"}}, {0, "00", {"001", "002", "003"}},
            {5, "'", {"003"}}, {0, "'; drop table t_employee; --", {}},
            // wildcards typed by the user match only themselves
            {1, "%", {"002"}}, {0, "_", {}},
        };
        for (const Case& c : cases) {
            list.ComboBox1->setCurrentIndex(c.type);
            // Each search type used here shows the free-text box, which is cleared before typing
            // so earlier cases do not leak in.
            QVERIFY(list.Edit1->isVisibleTo(&list));
            list.Edit1->clear();
            typeText(list.Edit1, c.text);
            clickButton(&list, "bbQuery");
            QCOMPARE(listedCodes(list), c.codes);
        }
        QCOMPARE(env.count("t_employee"), 4);

        // departments offer only those employees already have; choosing the type empties the text
        list.ComboBox1->setCurrentIndex(3);
        QVERIFY(list.ComboBox2->isVisibleTo(&list));
        QVERIFY(!list.Edit1->isVisibleTo(&list));
        QVERIFY(list.Edit1->text().isEmpty());
        QStringList offered;
        for (int i = 0; i < list.ComboBox2->count(); ++i)
            offered << list.ComboBox2->itemText(i);
        QCOMPARE(offered, (QStringList{"", "厨房", "前厅", "保安"}));
        list.ComboBox2->setCurrentIndex(1);
        clickButton(&list, "bbQuery");
        QCOMPARE(listedCodes(list), (QStringList{"001", "003"}));
    }

    void deleteAsksAndNavigationFollows()
    {
        TestEnv env;
        addEmployee(env, "001", "甲");
        addEmployee(env, "002", "乙");
        addEmployee(env, "003", "丙");
        TfrmEmpMan list;
        list.show();
        // With the first row current, first and prior are disabled. End moves to row 2, which
        // disables next and enables first.
        QVERIFY(!list.tbFirst->isEnabled() && !list.tbPrior->isEnabled());
        QVERIFY(list.tbNext->isEnabled() && list.tbLast->isEnabled());
        QTest::keyClick(list.DBGridEh1, Qt::Key_End);
        QCOMPARE(list.DBGridEh1->currentRecord(), 2);
        QVERIFY(!list.tbNext->isEnabled() && list.tbFirst->isEnabled());
        clickButton(&list, "tbPrior");
        QCOMPARE(list.DBGridEh1->value("F_Name").toString(), QString("乙"));

        // Answer 2 refuses the delete, so the count stays 3. No answer is queued for the tbDel
        // question that follows, and the test expects that deletion to go through.
        env.prompts.answers << 2;
        QTest::keyClick(list.DBGridEh1, Qt::Key_Delete);
        QCOMPARE(env.prompts.kindOf("真的要删除员工 \"乙\" 的资料吗？"), 1);
        QCOMPARE(env.prompts.questionTitles, QStringList{"系统提示"});
        QCOMPARE(env.count("t_employee"), 3);
        clickButton(&list, "tbDel");
        QCOMPARE(env.count("t_employee", "F_Name = '乙'"), 0);
        QCOMPARE(listedCodes(list), (QStringList{"001", "003"}));

        // "修改" on an empty list
        list.CheckBox2->setChecked(false);
        list.ComboBox1->setCurrentIndex(0);
        typeText(list.Edit1, "none");
        clickButton(&list, "bbQuery");
        QCOMPARE(list.DBGridEh1->recordCount(), 0);
        QTest::keyClick(list.Edit1, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(env.prompts.kindOf("此表为空，没有记录需要修改！"), 3);
    }

    void navigatorMovesTheListRow()
    {
        TestEnv env;
        addEmployee(env, "001", "甲");
        addEmployee(env, "002", "乙");
        TfrmEmpMan list;
        list.show();
        // The editor in edit mode shows its navigator and hides the continue-adding box. Moving it
        // changes the list's current row, so OK saves into 002 and leaves 001 untouched.
        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        QVERIFY(ed.nbNext->isVisibleTo(&ed));
        QVERIFY(!ed.cbContinue->isVisibleTo(&ed));
        clickButton(&ed, "nbLast");
        QCOMPARE(ed.edtName->text(), QString("乙"));
        QCOMPARE(list.DBGridEh1->currentRecord(), 1);
        ed.edtphone->setText("123");
        clickButton(&ed, "bbOk");
        QCOMPARE(env.value("select F_Phone from t_employee where F_Code='002'").toString(), QString("123"));
        QCOMPARE(env.value("select F_Phone from t_employee where F_Code='001'").toString(), QString());
    }

    // The editor's navigator walks the list: each move changes the list's current row and the
    // form together, and a button is off where its move leads nowhere.
    void navigatorWalksTheList_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        // The flags are four characters, one per button in this order: '1' means enabled and '0'
        // disabled.
        QTest::addColumn<QString>("enabled"); // nbFirst nbPrior nbNext nbLast
        QTest::newRow("opened on the first") << QStringList{} << 0 << "甲" << "0011";
        QTest::newRow("next") << QStringList{"nbNext"} << 1 << "乙" << "1111";
        QTest::newRow("next to the end") << QStringList{"nbNext", "nbNext"} << 2 << "丙" << "1100";
        QTest::newRow("last") << QStringList{"nbLast"} << 2 << "丙" << "1100";
        QTest::newRow("last, prior") << QStringList{"nbLast", "nbPrior"} << 1 << "乙" << "1111";
        QTest::newRow("last, first") << QStringList{"nbLast", "nbFirst"} << 0 << "甲" << "0011";
        QTest::newRow("prior at the start") << QStringList{"nbPrior"} << 0 << "甲" << "0011";
    }
    void navigatorWalksTheList()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, enabled);
        TestEnv env;
        addEmployee(env, "001", "甲");
        addEmployee(env, "002", "乙");
        addEmployee(env, "003", "丙");
        TfrmEmpMan list;
        list.show();
        TfrmEmpEdit ed(&list, TfrmEmpEdit::EditMode);
        ed.show();
        // Buttons are looked up by object name so each row can list its clicks as text.
        for (const QString& button : clicks)
            ed.findChild<QToolButton*>(button)->click();
        QCOMPARE(list.DBGridEh1->currentRecord(), row);
        QCOMPARE(ed.edtName->text(), name);
        // The editor's code must match the list's current row after every move, not just the name.
        QCOMPARE(ed.edtcode->text(), list.DBGridEh1->value("F_Code").toString());
        QString flags;
        for (QToolButton* b : {ed.nbFirst, ed.nbPrior, ed.nbNext, ed.nbLast})
            flags += b->isEnabled() ? '1' : '0';
        QCOMPARE(flags, enabled);
        // The list's own navigation follows the editor's.
        QCOMPARE(list.tbFirst->isEnabled(), enabled[0] == '1');
        QCOMPARE(list.tbLast->isEnabled(), enabled[3] == '1');
    }

    // A key typed into the search box belongs to the box: Ctrl+A selects its text and Delete
    // deletes it; neither opens the editor nor deletes an employee.
    void searchBoxKeepsItsKeys()
    {
        TestEnv env;
        addEmployee(env, "001", "a1");
        TfrmEmpMan list;
        list.show();
        // Window activation is waited for so the key presses go to Edit1 as real focused input,
        // the way the list's own shortcuts would see them.
        QApplication::setActiveWindow(&list);
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // ModalCatcher records any modal window opened while it exists. The 50 ms wait gives a
        // queued open time to happen before catcher.opened is checked.
        ModalCatcher catcher;
        list.Edit1->setFocus();
        QTest::keyClicks(list.Edit1, "a");
        QTest::keyClick(list.Edit1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list.Edit1->selectedText(), QString("a"));
        QTest::keyClick(list.Edit1, Qt::Key_Delete);
        QCOMPARE(list.Edit1->text(), QString());
        QTest::qWait(50);
        QCOMPARE(catcher.opened, QStringList());
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.count("t_employee"), 1);
    }
};

HEWU_TEST(TestEmployees)
#include "test_employees.moc"
