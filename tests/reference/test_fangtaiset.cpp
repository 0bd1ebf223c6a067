/*
 * GUI tests for the hall-and-table screen (TfrmFangTaiSet) and its two editors: TfrmFangTaiEdit
 * for halls in t_ctInfo and TfrmFangTaiEdit1 for tables in t_czInfo. Tests seed rows, open the
 * screen, then either build an editor directly or let a screen button open it modally, with
 * onModal acting inside the dialog's event loop. Mode 1 opens an editor for adding and mode 2 for
 * editing the screen's current row. Checks cover the stored seat totals, which must equal the sum
 * of each hall's table seats after every save or delete, the grids' current rows and footers, and
 * the prompts TestEnv records.
 */
#include "widgets/datagrid.h"
#include "widgets/radiogroup.h"
#include "widgets/liststatusbar.h"
#include "reference/fangtaiedit.h"
#include "reference/fangtaiedit1.h"
#include "reference/fangtaiset.h"
#include "testenv.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {
// Seats are stored as given, not computed, so tests can seed a total that differs from the tables
// and then see whether a save recounts it.
void addHall(TestEnv& env, const QString& name, int seats = 0)
{
    QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num,F_mem) values(?,?,'')", {name, seats}));
}

void addTable(TestEnv& env, const QString& code, const QString& hall, int seats, int status = 0,
              const QString& mem = {})
{
    // The seat count is bound as text while the status stays an integer. The price is always
    // seeded as 0.
    QVERIFY(env.exec("insert into t_czInfo(F_CZcode,F_CTname,F_num,F_price,F_mem,F_status) values(?,?,?,0,?,?)",
                     {code, hall, QString::number(seats), mem, status}));
}

int hallSeats(TestEnv& env, const QString& hall)
{
    return env.value("select F_num from t_ctInfo where F_name = ?", {hall}).toInt();
}

// Runs f on the modal dialog the next exec() shows, then makes sure it is closed.
template <class Dialog>
void onModal(std::function<void(Dialog*)> f)
{
    // The timer fires once the dialog's exec() runs its event loop. Rejecting a dialog that f left
    // open lets exec() return, so a failed check cannot leave the test waiting.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY2(d, "expected modal dialog not shown");
        f(d);
        if (d->isVisible())
            d->reject();
    });
}

void typeInto(QWidget* w, const QString& text)
{
    // Only line edits are cleared first. For other widgets the text is typed after whatever they
    // already hold.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
    typeText(w, text);
}

// The hall combo is editable, so text goes through its line edit as typed input rather than by
// choosing an item.
void typeHall(QComboBox* combo, const QString& text)
{
    combo->lineEdit()->clear();
    typeText(combo->lineEdit(), text);
}

void typeNumber(QAbstractSpinBox* box, const QString& text)
{
    // Selecting all makes the typed digits replace the old value. interpretText applies them at
    // once rather than when focus leaves the box.
    box->selectAll();
    typeText(box, text);
    box->interpretText();
}

bool selectHall(TfrmFangTaiSet& screen, const QString& name) { return screen.locateHall(name); }
}

class TestFangTaiSet : public QObject {
    Q_OBJECT
private slots:
    // A new hall's name is stored with the surrounding blanks trimmed and the quote and percent
    // sign kept. The new hall starts at 0 seats and becomes the screen's current hall.
    void hallAndTablesAddedThroughScreen()
    {
        TestEnv env;
        env.loginAs();
        TfrmFangTaiSet screen;
        screen.show();
        shot(&screen, "fangtaiset");
        QCOMPARE(screen.windowTitle(), QString("房台信息设置"));
        QVERIFY(screen.StatusBar1->text(2).endsWith("  "));

        onModal<TfrmFangTaiEdit>([](TfrmFangTaiEdit* d) {
            QCOMPARE(d->windowTitle(), QString("餐厅设置 - 新增"));
            typeInto(d->edtName, "  大厅'%  ");
            typeText(d->Mem, "靠'窗");
            clickButton(d, "bbOK");
        });
        clickButton(&screen, "bbAddCT");
        QCOMPARE(env.count("t_ctInfo"), 1);
        QCOMPARE(env.value("select F_name from t_ctInfo").toString(), QString("大厅'%"));
        QCOMPARE(hallSeats(env, "大厅'%"), 0);
        QCOMPARE(screen.currentHallName(), QString("大厅'%"));

        // Two tables one after the other with "连续新增"; the hall ends with their sum.
        onModal<TfrmFangTaiEdit1>([](TfrmFangTaiEdit1* d) {
            QCOMPARE(d->windowTitle(), QString("餐桌设置 - 新增"));
            QVERIFY(d->CheckBox1->isChecked());
            QVERIFY(!d->CheckBox1->isHidden());
            QVERIFY(d->DBNavigator1->isHidden());
            QCOMPARE(d->cbbCTname->currentText(), QString("大厅'%"));
            QCOMPARE(d->rgStatus->itemIndex(), 0);
            typeInto(d->edtCZcode, "A'1");
            typeNumber(d->rceNum, "4");
            typeNumber(d->cePrice, "12.5");
            clickButton(d, "bbOK");
            QVERIFY(d->isVisible());
            QCOMPARE(d->edtCZcode->text(), QString());
            QCOMPARE(d->rceNum->value(), 0);
            QCOMPARE(d->cbbCTname->currentText(), QString("大厅'%"));
            typeInto(d->edtCZcode, "A%2");
            typeNumber(d->rceNum, "6");
            d->rgStatus->button(3)->click();
            d->CheckBox1->setChecked(false);
            clickButton(d, "bbOK");
            QVERIFY(!d->isVisible());
        });
        clickButton(&screen, "bbAddCZ");
        QCOMPARE(env.count("t_czInfo", "F_CTname = ?", {"大厅'%"}), 2);
        QCOMPARE(hallSeats(env, "大厅'%"), 10);
        QCOMPARE(env.value("select F_price from t_czInfo where F_CZcode = 'A''1'").toDouble(), 12.5);
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A%2'").toInt(), 3);
        QCOMPARE(screen.DBGridEh2->recordCount(), 2);
        QCOMPARE(screen.DBGridEh2->value("F_CZcode").toString(), QString("A%2"));
        // The footers total their columns: 10 seats in the hall grid and 12.50 in the table grid's
        // price column.
        QCOMPARE(screen.DBGridEh1->footerText(screen.DBGridEh1->columnIndex("F_num")), QString("10"));
        QCOMPARE(screen.DBGridEh2->footerText(screen.DBGridEh2->columnIndex("F_price")), QString("12.50"));
        const int statusCol = screen.DBGridEh2->columnIndex("F_status");
        // The status column has its own delegate, which shows the stored number 3 as text rather
        // than as a digit.
        const QModelIndex idx = screen.DBGridEh2->model()->index(screen.DBGridEh2->currentRecord(), statusCol);
        auto* words = qobject_cast<QStyledItemDelegate*>(screen.DBGridEh2->itemDelegateForColumn(statusCol));
        QVERIFY(words);
        QCOMPARE(words->displayText(idx.data(), QLocale()),
                 QString("停用"));
    }

    // The hall picked from the table editor's refilled list stays and is saved.
    void hallPickedFromTheListSticks_data()
    {
        // The test runs once for each row addPickByRows adds, and each row passes its PickBy value
        // to pickFromList.
        addPickByRows();
    }
    void hallPickedFromTheListSticks()
    {
        QFETCH(PickBy, by);
        TestEnv env;
        addHall(env, "A厅");
        addHall(env, "B厅");
        TfrmFangTaiSet screen;
        screen.show();
        QVERIFY(selectHall(screen, "A厅"));
        TfrmFangTaiEdit1 ed(&screen, 1);
        ed.show();
        ed.CheckBox1->setChecked(false);
        typeInto(ed.edtCZcode, "B9");
        // The hall current on the screen is A厅. Choosing B厅 from the combo's list must survive
        // until OK and be the hall saved with the table.
        pickFromList(ed.cbbCTname, "B厅", by);
        QCOMPARE(ed.cbbCTname->currentText(), QString("B厅"));
        clickButton(&ed, "bbOK");
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.value("select F_CTname from t_czInfo where F_CZcode = 'B9'").toString(), QString("B厅"));
    }

    void tableMovedToOtherHallRecountsBoth()
    {
        TestEnv env;
        addHall(env, "A厅", 10);
        addHall(env, "B厅", 3);
        addTable(env, "A1", "A厅", 4);
        addTable(env, "A2", "A厅", 6);
        addTable(env, "B1", "B厅", 3);
        TfrmFangTaiSet screen;
        screen.show();
        QVERIFY(selectHall(screen, "A厅"));
        QVERIFY(screen.locateTable("A2"));
        TfrmFangTaiEdit1 ed(&screen, 2);
        ed.show();
        QCOMPARE(ed.windowTitle(), QString("餐桌设置 - 修改"));
        QVERIFY(ed.CheckBox1->isHidden());
        QCOMPARE(ed.edtCZcode->text(), QString("A2"));
        // The hall is typed in lower case and saved as the stored name B厅. Both halls are
        // recounted from their tables: A厅 goes from 10 to 4, and B厅 goes from 3 to 3 + 6 = 9.
        typeHall(ed.cbbCTname, "b厅"); // names match without regard to case
        clickButton(&ed, "bbOK");
        QCOMPARE(ed.result(), int(QDialog::Accepted));
        QCOMPARE(hallSeats(env, "A厅"), 4);
        QCOMPARE(hallSeats(env, "B厅"), 9);
        QCOMPARE(env.value("select F_CTname from t_czInfo where F_CZcode = 'A2'").toString(), QString("B厅"));
        // The screen follows the moved table into its new hall and keeps it as the current table.
        QCOMPARE(screen.currentHallName(), QString("B厅"));
        QCOMPARE(screen.DBGridEh2->value("F_CZcode").toString(), QString("A2"));
    }

    void tableValidation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("hall");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty code") << "  " << "A厅" << "餐桌编号不能为空！" << "edtCZcode";
        QTest::newRow("empty hall") << "N1" << " " << "餐厅名称不能为空！" << "cbbCTname";
        // Codes are compared without regard to case and across halls, so b1 collides with B1 in
        // B厅. Hall names must match exactly: a prefix or a wildcard does not find A厅.
        QTest::newRow("code used in other hall") << "b1" << "A厅" << "餐桌编号重复，请重新输入！" << "edtCZcode";
        QTest::newRow("no such hall") << "N1" << "C厅" << "餐厅 \"C厅\" 不存在，请选择已有的餐厅！" << "cbbCTname";
        QTest::newRow("hall by prefix only") << "N1" << "A" << "餐厅 \"A\" 不存在，请选择已有的餐厅！" << "cbbCTname";
        QTest::newRow("hall with wildcard") << "N1" << "A%" << "餐厅 \"A%\" 不存在，请选择已有的餐厅！" << "cbbCTname";
    }

    void tableValidation()
    {
        QFETCH(QString, code);
        QFETCH(QString, hall);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestEnv env;
        addHall(env, "A厅");
        addHall(env, "B厅", 3);
        addTable(env, "B1", "B厅", 3);
        TfrmFangTaiSet screen;
        screen.show();
        TfrmFangTaiEdit1 ed(&screen, 1);
        ed.show();
        // Waiting for the editor to be active lets the focus check below see where the refusal put
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        typeInto(ed.edtCZcode, code);
        typeHall(ed.cbbCTname, hall);
        typeNumber(ed.rceNum, "5");
        clickButton(&ed, "bbOK");
        // Each case shows exactly one prompt, of kind 0. It leaves the dialog open, adds no row
        // and changes no seat total.
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QCOMPARE(env.prompts.messages.first().kind, 0);
        QVERIFY(ed.isVisible());
        QCOMPARE(env.count("t_czInfo"), 1);
        QCOMPARE(hallSeats(env, "B厅"), 3);
        // The focused widget is polled because the field may take focus only after the prompt
        // returns.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    }

    void editKeepsOwnCodeAndNavigates()
    {
        TestEnv env;
        addHall(env, "A厅", 10);
        // Status 7 has no button in the editor, so its radio group shows index -1 for that row.
        addTable(env, "A1", "A厅", 4, 7); // a state the editor does not offer
        addTable(env, "A2", "A厅", 6, 2);
        addTable(env, "A3", "A厅", 1, 1);
        TfrmFangTaiSet screen;
        screen.show();
        QCOMPARE(screen.DBGridEh2->value("F_CZcode").toString(), QString("A1"));
        TfrmFangTaiEdit1 ed(&screen, 2);
        ed.show();
        QVERIFY(!ed.DBNavigator1->isHidden());
        QCOMPARE(ed.rgStatus->itemIndex(), -1);
        QVERIFY(!ed.nbPrior->isEnabled());
        ed.nbLast->click();
        QCOMPARE(ed.edtCZcode->text(), QString("A3"));
        QCOMPARE(ed.rgStatus->itemIndex(), 1);
        ed.nbPrior->click();
        QCOMPARE(screen.DBGridEh2->value("F_CZcode").toString(), QString("A2"));
        QCOMPARE(ed.rceNum->value(), 6);
        QCOMPARE(ed.rgStatus->itemIndex(), 2);
        ed.nbFirst->click();
        QCOMPARE(ed.edtCZcode->text(), QString("A1"));
        // saving its own code is no duplicate; an unoffered state stays as stored
        typeNumber(ed.rceNum, "8");
        clickButton(&ed, "bbOK");
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.value("select F_status from t_czInfo where F_CZcode = 'A1'").toInt(), 7);
        QCOMPARE(hallSeats(env, "A厅"), 15);
    }

    void enterMovesToNextControl()
    {
        TestEnv env;
        addHall(env, "A厅");
        TfrmFangTaiSet screen;
        screen.show();
        TfrmFangTaiEdit1 ed(&screen, 1);
        ed.show();
        QVERIFY(QTest::qWaitForWindowActive(&ed));
        ed.edtCZcode->setFocus();
        // Return in a line edit moves focus to the next control instead of pressing OK.
        QTest::keyClick(ed.edtCZcode, Qt::Key_Return);
        QTRY_VERIFY(ed.cbbCTname->hasFocus());
        ed.Mem->setFocus();
        // In the multi-line memo, Return also leaves the field without adding a line break, and no
        // row is saved.
        QTest::keyClick(ed.Mem, Qt::Key_Return);
        QTRY_VERIFY(!ed.Mem->hasFocus());
        QCOMPARE(ed.Mem->toPlainText(), QString());
        QVERIFY(env.prompts.messages.isEmpty()); // Enter saves nothing
        QCOMPARE(env.count("t_czInfo"), 0);
    }

    // Every label of the two editors sits beside its field, on the same line.
    void editorLabelsBesideTheirFields()
    {
        TestEnv env;
        addHall(env, "A厅");
        TfrmFangTaiSet screen;
        screen.show();
        TfrmFangTaiEdit hall(&screen, 1);
        TfrmFangTaiEdit1 table(&screen, 1);
        // A label is beside its field when its right edge is left of the field's left edge and its
        // vertical centre falls within the field's rows. Global coordinates are used because label
        // and field can have different parents.
        auto beside = [](QLabel* label, QWidget* field) {
            const QRect l(label->mapToGlobal(QPoint(0, 0)), label->size());
            const QRect f(field->mapToGlobal(QPoint(0, 0)), field->size());
            return l.right() < f.left() && l.center().y() >= f.top() && l.center().y() <= f.bottom();
        };
        hall.show();
        QLabel* name = nullptr;
        // The hall editor's name label is found by its text because it is checked even if it has
        // no buddy. For both editors, every colon-ended label that has a buddy is then checked.
        for (QLabel* label : hall.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("名    称："))
                name = label;
        QVERIFY(name);
        QVERIFY(beside(name, hall.edtName));
        for (QDialog* editor : {static_cast<QDialog*>(&hall), static_cast<QDialog*>(&table)}) {
            editor->show();
            for (QLabel* label : editor->findChildren<QLabel*>())
                if (label->text().endsWith(QStringLiteral("：")) && label->buddy())
                    QVERIFY2(beside(label, label->buddy()), qPrintable(label->text()));
        }
    }

    void hallValidationAndRename()
    {
        TestEnv env;
        addHall(env, "A厅", 10);
        addHall(env, "B厅");
        addTable(env, "A1", "A厅", 10);
        TfrmFangTaiSet screen;
        screen.show();
        {
            TfrmFangTaiEdit ed(&screen, 1);
            ed.show();
            // The first OK has an empty name. The second uses a name that differs from A厅 only in
            // letter case, and both are refused.
            clickButton(&ed, "bbOK");
            typeInto(ed.edtName, "a厅");
            clickButton(&ed, "bbOK");
            QCOMPARE(env.prompts.texts(), (QStringList{"名称不能为空！", "餐厅名称重复，请重新输入！"}));
            QVERIFY(ed.isVisible());
            QCOMPARE(env.count("t_ctInfo"), 2);
        }
        env.prompts.messages.clear();
        QVERIFY(selectHall(screen, "A厅"));
        TfrmFangTaiEdit ed(&screen, 2);
        ed.show();
        QCOMPARE(ed.windowTitle(), QString("餐厅设置 - 修改"));
        QCOMPARE(ed.rceNum->value(), 10);
        // In edit mode the seat total is shown read-only. Saving the hall under its own name
        // raises no duplicate message.
        QVERIFY(ed.rceNum->isReadOnly());
        clickButton(&ed, "bbOK"); // its own name
        QVERIFY(env.prompts.messages.isEmpty());
        // A new name: the hall counts the tables that carry the new name; its tables keep the old one.
        TfrmFangTaiEdit ed2(&screen, 2);
        ed2.show();
        // After renaming, the hall's total is recounted from tables carrying the new name, which
        // gives 0. A1 keeps the old hall name, so the renamed hall's table grid is empty.
        typeInto(ed2.edtName, "新厅");
        clickButton(&ed2, "bbOK");
        QCOMPARE(hallSeats(env, "新厅"), 0);
        QCOMPARE(env.value("select F_CTname from t_czInfo where F_CZcode = 'A1'").toString(), QString("A厅"));
        QCOMPARE(screen.currentHallName(), QString("新厅"));
        QCOMPARE(screen.DBGridEh2->recordCount(), 0);
    }

    void hallAddedAgainCountsItsTables()
    {
        TestEnv env;
        // The table exists before its hall. Adding a hall with that name counts the table's 4
        // seats right away and lists it.
        addTable(env, "A1", "A厅", 4);
        TfrmFangTaiSet screen;
        screen.show();
        TfrmFangTaiEdit ed(&screen, 1);
        ed.show();
        typeInto(ed.edtName, "A厅");
        clickButton(&ed, "bbOK");
        QCOMPARE(hallSeats(env, "A厅"), 4);
        QCOMPARE(screen.DBGridEh2->recordCount(), 1);
    }

    void deleteQuestions_data()
    {
        QTest::addColumn<bool>("hall");
        QTest::addColumn<int>("answer");
        QTest::newRow("hall, no") << true << 2;
        QTest::newRow("hall, yes") << true << 1;
        QTest::newRow("table, no") << false << 2;
        QTest::newRow("table, yes") << false << 1;
    }

    void deleteQuestions()
    {
        QFETCH(bool, hall);
        QFETCH(int, answer);
        TestEnv env;
        addHall(env, "A'厅", 10);
        addTable(env, "A%1", "A'厅", 4);
        addTable(env, "A2", "A'厅", 6);
        TfrmFangTaiSet screen;
        screen.show();
        // Answer 1 deletes and 2 keeps, going by the counts expected below. The question text
        // quotes the name with its apostrophe or percent sign unchanged.
        env.prompts.answers << answer;
        if (hall) {
            clickButton(&screen, "bbDelCT");
            QCOMPARE(env.prompts.texts(), QStringList{"真的要删除当前餐厅名称为 \"A'厅\" 的记录吗？"});
            QCOMPARE(env.count("t_ctInfo"), answer == 1 ? 0 : 1);
            // Deleting a hall leaves its tables in t_czInfo.
            QCOMPARE(env.count("t_czInfo"), 2); // tables stay
            QCOMPARE(screen.DBGridEh1->recordCount(), answer == 1 ? 0 : 1);
        } else {
            clickButton(&screen, "bbDelCZ");
            QCOMPARE(env.prompts.texts(), QStringList{"真的要删除餐桌编号为 \"A%1\" 的餐桌吗？"});
            QCOMPARE(env.count("t_czInfo"), answer == 1 ? 1 : 2);
            // Deleting table A%1 lowers its hall from 10 to 6 and makes A2 the current table.
            QCOMPARE(hallSeats(env, "A'厅"), answer == 1 ? 6 : 10);
            QCOMPARE(screen.DBGridEh2->value("F_CZcode").toString(), answer == 1 ? QString("A2") : QString("A%1"));
        }
        QCOMPARE(env.prompts.messages.first().kind, 1);
    }

    void emptyListsRefuseEditing()
    {
        TestEnv env;
        TfrmFangTaiSet screen;
        screen.show();
        clickButton(&screen, "bbEditCT");
        clickButton(&screen, "bbEditCZ");
        clickButton(&screen, "bbDelCT");
        clickButton(&screen, "bbDelCZ");
        // Only the two edit buttons produce the empty-table prompt. The two delete buttons on
        // empty lists add no prompt.
        QCOMPARE(env.prompts.texts(), QStringList(2, "此表为空，没有记录需要修改！"));
        QCOMPARE(env.prompts.messages.last().kind, 3);
    }

    void doubleClickEditsTable()
    {
        TestEnv env;
        addHall(env, "A厅", 4);
        addTable(env, "A1", "A厅", 4);
        TfrmFangTaiSet screen;
        screen.show();
        // Activating a table row opens the table editor in mode 2 on that row. The memo keeps
        // percent signs, a quote and an underscore as typed.
        onModal<TfrmFangTaiEdit1>([](TfrmFangTaiEdit1* d) {
            QCOMPARE(d->mode(), 2);
            QCOMPARE(d->cbbCTname->currentText(), QString("A厅"));
            typeInto(d->Mem, "");
            typeText(d->Mem, "50%'优惠_");
            clickButton(d, "bbOK");
        });
        emit screen.DBGridEh2->recordActivated(0);
        QCOMPARE(env.value("select F_mem from t_czInfo").toString(), QString("50%'优惠_"));
    }

    void grids()
    {
        TestEnv env;
        addHall(env, "A厅", 4);
        // stored layouts are saved from the context menu but not applied when the screen opens
        QVERIFY(env.exec("update cfg_Grid set F_Visible = 0, F_Caption = 'stored' "
                         "where F_name in ('fangtaiset1','fangtaiset2')"));
        TfrmFangTaiSet screen;
        for (DataGrid* g : {screen.DBGridEh1, screen.DBGridEh2})
            for (const GridColumn& c : g->gridModel()->columns())
                QVERIFY(c.visible && c.caption != "stored");
        QCOMPARE(screen.DBGridEh1->layoutName(), QString("fangtaiset1"));
        QCOMPARE(screen.DBGridEh2->layoutName(), QString("fangtaiset2"));
        // every column of the delivered layouts names a field of the lists' queries
        for (DataGrid* g : {screen.DBGridEh1, screen.DBGridEh2})
            for (int c = 0; c < g->gridModel()->columnCount(); ++c)
                QVERIFY2(g->gridModel()->sourceColumnOf(g->gridModel()->columns()[c].field) >= 0,
                         qPrintable(g->gridModel()->columns()[c].field));
        QCOMPARE(screen.DBGridEh1->gridModel()->columnCount(), 3);
        QCOMPARE(screen.DBGridEh2->gridModel()->columnCount(), 6);
        QCOMPARE(screen.DBGridEh1->footerText(0), QString("合  计"));
    }
};

HEWU_TEST(TestFangTaiSet)
#include "test_fangtaiset.moc"
