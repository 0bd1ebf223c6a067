/*
 * Exercises the category tree both through the CategoryTree service, which numbers new codes,
 * hangs rows under parents and builds name paths, and through the TFrmTreeCodeMan screen, which
 * shows the rows of t_treecode under one root and adds, renames, deletes and picks nodes. Each
 * level of a code is three digits (001, then 001002), and F_flag separates one tree's rows from
 * another's. F_likecode holds the path of names, starting with two backslashes. The Screen helper
 * replaces the name dialog with queued answers and records the caption and start text it was asked
 * with, so most tests run without a modal dialog.
 */
#include "widgets/dataservices.h"
#include "reference/dlgentercaption.h"
#include "reference/services/categorytree.h"
#include "reference/treecodeman.h"
#include "testenv.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The flag of the tree that mode 2 of the screen shows.
const QString kKey = "goodtype";

// Each row's path is two backslashes followed by its own name.
void addRows(TestEnv& env, const QList<QPair<QString, QString>>& rows, const QString& flag = kKey)
{
    for (const auto& [code, name] : rows)
        QVERIFY(env.exec("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                         {code, name, "\\\\" + name, flag}));
}

// Walks every item depth first and returns the first whose code role matches, or null if none
// does.
QTreeWidgetItem* nodeOf(TFrmTreeCodeMan& s, const QString& code)
{
    for (QTreeWidgetItemIterator it(s.tvTree); *it; ++it)
        if ((*it)->data(0, TFrmTreeCodeMan::RoleCode).toString() == code)
            return *it;
    return nullptr;
}

// A screen whose name dialog answers from a list and records its captions.
struct Screen {
    TFrmTreeCodeMan s;
    QStringList names, captions, starts;
    Screen()
    {
        s.SetTreeMode(2);
        // Each request takes the next queued name. Once the queue is empty, it answers with an
        // empty string.
        s.askName = [this](const QString& caption, const QString& start) {
            captions << caption;
            starts << start;
            return names.isEmpty() ? QString() : names.takeFirst();
        };
        s.show();
    }
    void select(const QString& code)
    {
        // "000" stands for the root node, which has no row of its own.
        QTreeWidgetItem* n = code == "000" ? s.rootNode() : nodeOf(s, code);
        QVERIFY2(n, qPrintable(code));
        s.tvTree->setCurrentItem(n);
    }
};
}

class TestTreeCode : public QObject {
    Q_OBJECT
private slots:
    void codesAndPathsOfNewNodes()
    {
        TestEnv env;
        Screen sc;
        QCOMPARE(sc.s.windowTitle(), QString("商品类型资料"));
        QCOMPARE(sc.s.tvTree->topLevelItemCount(), 1);
        QCOMPARE(sc.s.rootNode()->text(0), QString("商品类型"));

        sc.select("000");
        clickButton(&sc.s, "btnAdd");
        // Adding a sibling to the root is refused with a kind-0 prompt before any name is asked
        // for.
        QCOMPARE(env.prompts.kindOf("不能增加根节点的同类节点，该节点只能增加子节点！"), 0);

        // The names are used in order: the first under the root as 001, the second as its sibling
        // 002, the third as 002001, and the last as 002001's sibling 002002.
        sc.names << "菜品" << "酒水" << "热菜" << "凉菜";
        clickButton(&sc.s, "btnAddChild");
        QCOMPARE(sc.captions.last(), QString("添加 000 商品类型 子类"));
        sc.select("001");
        clickButton(&sc.s, "btnAdd");
        QCOMPARE(sc.captions.last(), QString("添加 001 菜品 同类"));
        sc.select("002");
        clickButton(&sc.s, "btnAddChild");
        sc.select("002001");
        clickButton(&sc.s, "btnAdd");

        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='001'").toString(), QString("\\\\菜品"));
        QCOMPARE(env.value("select F_name from t_treecode where F_code='002'").toString(), QString("酒水"));
        // A second-level path is the parent's path, a single backslash, then the new name.
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='002001'").toString(),
                 QString("\\\\酒水\\热菜"));
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='002002'").toString(),
                 QString("\\\\酒水\\凉菜"));
        // Exactly the four added rows carry the flag; the refused root sibling left no row.
        QCOMPARE(env.count("t_treecode", "F_flag = 'goodtype'"), 4);
        // mirrored in the tree without reloading
        QCOMPARE(nodeOf(sc.s, "002")->childCount(), 2);
        QCOMPARE(nodeOf(sc.s, "002002")->data(0, TFrmTreeCodeMan::RoleLikeCode).toString(), QString("\\\\酒水\\凉菜"));
    }

    void nextCodeCountsDirectChildrenOnly_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("next");
        // Mode 2 asks for a child of the given code and mode 1 for a sibling. An empty code with
        // mode 2 gives the first top-level code.
        QTest::newRow("empty tree") << QStringList{} << "" << 2 << "001";
        QTest::newRow("level 1 after 002") << QStringList{"001", "002", "002001"} << "" << 2 << "003";
        QTest::newRow("first child") << QStringList{"001", "002"} << "002" << 2 << "002001";
        // The siblings of 001002 are 001002 and 001005, and the grandchild 001005003 does not
        // count, so the next free code is 001006.
        QTest::newRow("past a grandchild")
            << QStringList{"001", "001002", "001005", "001005003"} << "001002" << 1 << "001006";
        QTest::newRow("other tree ignored") << QStringList{"001", "001001"} << "001001" << 1 << "001002";
        // When 999 is already taken at that level, the result is an empty code rather than a
        // failure, which would read "failed".
        QTest::newRow("child 999 taken") << QStringList{"001", "001999"} << "001" << 2 << "";
        QTest::newRow("sibling 999 taken") << QStringList{"998", "999"} << "998" << 1 << "";
    }
    void nextCodeCountsDirectChildrenOnly()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, code);
        QFETCH(int, mode);
        QFETCH(QString, next);
        TestEnv env;
        for (const QString& c : codes)
            addRows(env, {{c, "n" + c}});
        // These rows carry another flag. If they counted, 001009 would push the answers in several
        // rows.
        addRows(env, {{"001009", "x"}, {"001001009", "y"}}, "othertree");
        QCOMPARE(CategoryTree::nextCode(code, kKey, CategoryTree::NewPlace(mode)).valueOr("failed"), next);
    }

    // The service alone: codes over several trees, the nodes in code order with where each hangs,
    // and the paths of names.
    void serviceReadsTheTree()
    {
        TestEnv env;
        auto add = [&](const QString& code, const QString& name, const QString& flag = "hy") {
            env.exec("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,'',?)", {code, name, flag});
        };
        auto next = [](const QString& code, CategoryTree::NewPlace place) {
            return CategoryTree::nextCode(code, "hy", place).valueOr("failed");
        };
        QCOMPARE(next("", CategoryTree::Child), QString("001")); // first top-level node
        add("001", "菜品");
        add("002", "酒水");
        QCOMPARE(next("", CategoryTree::Child), QString("003"));
        QCOMPARE(next("002", CategoryTree::Child), QString("002001")); // first child
        add("001001", "热菜");
        add("001005", "凉菜");
        add("001005001", "孙");
        QCOMPARE(next("001001", CategoryTree::Sibling), QString("001006")); // sibling past a grandchild
        add("009", "别的树", "other");
        // The sibling of 001 is 003. The other tree's 009 would otherwise give 010.
        QCOMPARE(next("001", CategoryTree::Sibling), QString("003")); // other trees do not count

        const SqlValue<QList<CategoryNode>> nodes = CategoryTree::nodes("hy");
        QVERIFY(nodes.found());
        QStringList codes;
        for (const CategoryNode& n : *nodes.value)
            codes << n.code;
        // Nodes come back in code order, so each child directly follows its parent's subtree.
        QCOMPARE(codes, QStringList({"001", "001001", "001005", "001005001", "002"}));
        // back up two levels after the grandchild
        QCOMPARE(CategoryTree::parents(*nodes.value), QList<int>({-1, 0, 0, 2, -1}));
        // The path of a name list is two backslashes, then the names separated by one backslash.
        // An empty list gives a single backslash.
        QCOMPARE(CategoryTree::path({"菜品", "凉菜"}), QString("\\\\菜品\\凉菜"));
        QCOMPARE(CategoryTree::path({}), QString("\\"));
    }

    // A row whose parent row is missing hangs under the nearest shorter node, never beside the root.
    void parentsOfRowsWithGaps_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<int>>("parents");
        // 001002003 has no 001002 row and hangs under 001, the nearest shorter code before it. 002
        // has nothing shorter and stays at the top, shown as -1.
        QTest::newRow("missing parent") << QStringList{"001", "001002003", "002"} << QList<int>{-1, 0, -1};
        QTest::newRow("missing top level") << QStringList{"001001", "001002", "002"} << QList<int>{-1, -1, -1};
        QTest::newRow("deeper then shallower") << QStringList{"001", "001001", "001001001", "001002"}
                                               << QList<int>{-1, 0, 1, 0};
        // The empty code counts as a shorter node, so 001 hangs under it.
        QTest::newRow("empty code") << QStringList{"", "001"} << QList<int>{-1, 0};
    }
    void parentsOfRowsWithGaps()
    {
        QFETCH(QStringList, codes);
        QFETCH(QList<int>, parents);
        QList<CategoryNode> nodes;
        for (const QString& c : codes)
            nodes << CategoryNode{c, "n" + c, {}};
        QCOMPARE(CategoryTree::parents(nodes), parents);
    }

    // New and renamed nodes take the path of their parent; a top-level node starts with "\\".
    void childPaths_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("path");
        QTest::newRow("under the root") << "\\\\" << "\\\\新";
        // The blanks around the parent path are ignored. A single backslash, the path of no names,
        // also gives the top-level form.
        QTest::newRow("root path with blanks") << " \\\\ " << "\\\\新";
        QTest::newRow("names path of the top level") << "\\" << "\\\\新";
        QTest::newRow("deeper") << "\\\\菜品\\凉菜" << "\\\\菜品\\凉菜\\新";
    }
    void childPaths()
    {
        QFETCH(QString, parent);
        QFETCH(QString, path);
        QCOMPARE(CategoryTree::childPath(parent, "新"), path);
    }

    void thousandthChildIsRefused()
    {
        TestEnv env;
        // 001999 already uses the last three-digit code under 001.
        addRows(env, {{"001", "菜品"}, {"001999", "末"}});
        Screen sc;
        sc.names << "又一个";
        sc.select("001");
        clickButton(&sc.s, "btnAddChild");
        QCOMPARE(env.prompts.kindOf("同一类别下最多只能有999个子类，不能再增加！"), 0);
        // The refusal comes before the name dialog, so no caption was recorded and no row was
        // written.
        QVERIFY(sc.captions.isEmpty());
        QCOMPARE(env.count("t_treecode"), 2);
    }

    void onlyTheHighestDeletedCodeIsReused()
    {
        TestEnv env;
        addRows(env, {{"001", "a"}, {"002", "b"}, {"003", "c"}});
        Screen sc;
        sc.select("002");
        clickButton(&sc.s, "btnDelete");
        // Deleting a node without children asks a single kind-1 question.
        QCOMPARE(env.prompts.kindOf("真的要删除当前节点 “002b” 吗？"), 1);
        // With 003 still present, the next sibling is 004, and the gap at 002 is not filled.
        QCOMPARE(CategoryTree::nextCode("001", kKey, CategoryTree::Sibling).valueOr("failed"), QString("004")); // the gap of 002 stays
        sc.select("003");
        clickButton(&sc.s, "btnDelete");
        sc.names << "again";
        // With 002 and 003 gone, 001 is the highest remaining code, so the next sibling becomes
        // 002 again.
        sc.select("001");
        clickButton(&sc.s, "btnAdd"); // the highest deleted code is drawn again
        QCOMPARE(env.value("select F_name from t_treecode where F_code='002'").toString(), QString("again"));
    }

    void deleteRemovesSubtreeOfThisTreeOnly()
    {
        TestEnv env;
        // 0011 is not a three-digit child of 001, yet it is expected to go with the subtree. The
        // later count leaves only 002 of this flag.
        addRows(env, {{"001", "a"}, {"001001", "a1"}, {"001001001", "a11"}, {"0011", "odd"}, {"002", "b"}});
        addRows(env, {{"001", "x"}, {"001001", "x1"}}, "othertree");
        Screen sc;
        sc.select("001");
        // The queued answer 2 declines the confirmation, so the first delete removes nothing.
        env.prompts.answers << 2;
        clickButton(&sc.s, "btnDelete");
        QCOMPARE(env.prompts.kindOf("此节点包含有子节点，真的要删除所有的子节点吗？"), 1);
        QCOMPARE(env.count("t_treecode"), 7);
        QVERIFY(nodeOf(sc.s, "001"));

        sc.select("001");
        // With no answer queued this time, the same confirmation lets the delete go through.
        QTest::keyClick(sc.s.tvTree, Qt::Key_Delete); // the screen's key
        QCOMPARE(env.count("t_treecode", "F_flag = 'goodtype'"), 1);
        QCOMPARE(env.value("select F_code from t_treecode where F_flag = 'goodtype'").toString(), QString("002"));
        // The other tree's rows with the same codes are untouched.
        QCOMPARE(env.count("t_treecode", "F_flag = 'othertree'"), 2);
        QVERIFY(!nodeOf(sc.s, "001"));
        QVERIFY(!nodeOf(sc.s, "001001"));
        QVERIFY(nodeOf(sc.s, "002"));
    }

    void rootCannotBeDeleted()
    {
        TestEnv env;
        addRows(env, {{"001", "a"}, {"002", "b"}});
        Screen sc;
        sc.select("000");
        clickButton(&sc.s, "btnDelete");
        QCOMPARE(env.prompts.kindOf("不能删除根节点！"), 0);
        // Only the refusal is shown; no confirmation is asked for the root.
        QCOMPARE(env.prompts.messages.size(), 1);
        QCOMPARE(sc.s.rootNode()->childCount(), 2);
        QCOMPARE(env.count("t_treecode"), 2);
    }

    void renameWritesOnlyARealChange()
    {
        TestEnv env;
        // The inserts give no column list, so the values follow the table's column order: code,
        // name, path, flag.
        QVERIFY(env.exec("insert into t_treecode values('001','abc','\\\\abc','goodtype')"));
        QVERIFY(env.exec("insert into t_treecode values('001001','kid','\\\\abc\\kid','goodtype')"));
        Screen sc;
        sc.select("001");
        sc.names << "ABC";
        // Ctrl+S starts a rename. ABC differs from abc only in letter case, and the stored name
        // stays abc, so a case-only change writes nothing.
        QTest::keyClick(sc.s.tvTree, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(sc.captions.last(), QString("修改类别 001 abc 子类"));
        // The dialog starts from the node's current name.
        QCOMPARE(sc.starts.last(), QString("abc"));
        QCOMPARE(env.value("select F_name from t_treecode where F_code='001'").toString(), QString("abc"));
        QCOMPARE(nodeOf(sc.s, "001")->text(0), QString("abc"));

        // A quote and a percent sign must be stored exactly as typed.
        sc.names << "O'Neil 50%";
        clickButton(&sc.s, "Button1");
        QCOMPARE(env.value("select F_name from t_treecode where F_code='001'").toString(), QString("O'Neil 50%"));
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='001'").toString(),
                 QString("\\\\O'Neil 50%"));
        QCOMPARE(nodeOf(sc.s, "001")->text(0), QString("O'Neil 50%"));
        // children keep the old name in their stored paths
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='001001'").toString(),
                 QString("\\\\abc\\kid"));
        // a level-2 rename builds on the parent's stored path
        sc.select("001001");
        sc.names << "孩子";
        clickButton(&sc.s, "Button1");
        // The child's path is rebuilt from its parent's renamed path, not from the old name in the
        // child's own stored path.
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='001001'").toString(),
                 QString("\\\\O'Neil 50%\\孩子"));
        // the root is never renamed
        sc.select("000");
        // Asking to rename the root must not open the name dialog, so the caption count stays the
        // same.
        const int asked = sc.captions.size();
        clickButton(&sc.s, "Button1");
        QCOMPARE(sc.captions.size(), asked);
    }

    void nameDialogRefusesBlankKeepsLeadingBlank()
    {
        TestEnv env;
        TFrmTreeCodeMan s;
        s.SetTreeMode(2);
        s.show();
        shot(&s, "treecodeman");
        s.tvTree->setCurrentItem(s.rootNode());
        bool driven = false;
        // The real name dialog is driven once it is modal. An all-blank name is refused with a
        // kind-0 message and the dialog stays open. A name with a leading blank is accepted and
        // kept.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TDLGenterCaption*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("添加 000 商品类型 子类"));
            QTest::keyClicks(dlg->edtCurValue, "   ");
            dlg->btnOk->click();
            QVERIFY(dlg->isVisible());
            dlg->edtCurValue->setText(" 汤类");
            dlg->btnOk->click();
            driven = true;
        });
        clickButton(&s, "btnAddChild");
        QVERIFY(driven);
        QCOMPARE(env.prompts.kindOf("类型名称不能为空！"), 0);
        QCOMPARE(env.value("select F_name from t_treecode where F_code='001'").toString(), QString(" 汤类"));
        // The leading blank also survives into the stored path.
        QCOMPARE(env.value("select F_likecode from t_treecode where F_code='001'").toString(), QString("\\\\ 汤类"));
    }

    void pickSelectsCurrentAndReturnsPath()
    {
        TestEnv env;
        QVERIFY(env.exec("insert into t_treecode values('001','菜品','\\\\菜品','goodtype')"));
        QVERIFY(env.exec("insert into t_treecode values('001001','热菜','\\\\菜品\\热菜','goodtype')"));
        QVERIFY(env.exec("insert into t_treecode values('002','酒水','\\\\酒水','goodtype')"));
        {
            TFrmTreeCodeMan s;
            s.SetTreeMode(2);
            // Before showing, the screen selects the node whose stored path matches this value.
            s.setCurrentValue("\\\\菜品\\热菜");
            s.show();
            QCOMPARE(s.tvTree->currentItem(), nodeOf(s, "001001"));
            s.tvTree->setCurrentItem(nodeOf(s, "002"));
            // Return accepts the dialog, and pickResult is the path of the node selected at that
            // moment.
            QTest::keyClick(s.tvTree, Qt::Key_Return);
            QCOMPARE(s.result(), int(QDialog::Accepted));
            QCOMPARE(s.pickResult(), QString("\\\\酒水"));
        }
        {
            TFrmTreeCodeMan s;
            s.SetTreeMode(2);
            // A path with no matching node leaves nothing or only the root selected.
            s.setCurrentValue("\\\\无此类");
            s.show();
            QVERIFY(!s.tvTree->currentItem() || s.tvTree->currentItem() == s.rootNode());
            s.tvTree->setCurrentItem(s.rootNode());
            clickButton(&s, "BitBtn1");
            // Choosing the root is refused, and the screen stays open.
            QCOMPARE(env.prompts.kindOf("不能选择根节点！"), 0);
            QVERIFY(s.isVisible());
            s.tvTree->setCurrentItem(nodeOf(s, "001"));
            QTest::keyClick(s.tvTree, Qt::Key_Escape);
            // Escape leaves pickResult at the value the screen was opened with, even though
            // another node was selected.
            QCOMPARE(s.pickResult(), QString("\\\\无此类"));
        }
        // the modal run as the member screens use it
        QTimer::singleShot(0, [] {
            auto* s = qobject_cast<TFrmTreeCodeMan*>(QApplication::activeModalWidget());
            QVERIFY(s);
            s->tvTree->setCurrentItem(nodeOf(*s, "001"));
            clickButton(s, "BitBtn1");
        });
        // pick opens the screen modally on the given path and returns the path of the node
        // accepted inside it.
        QCOMPARE(TFrmTreeCodeMan::pick(nullptr, "\\\\酒水"), QString("\\\\菜品"));
    }

    void loaderNestsByCodeLength()
    {
        TestEnv env;
        // 000001 has no 000 row above it. The other rows nest by code length, down to the
        // third-level 001001001.
        addRows(env, {{"000001", "orphan"}, {"001", "a"}, {"001001", "a1"}, {"001001001", "a11"}, {"001002", "a2"},
                      {"002", "b"}});
        Screen sc;
        QTreeWidgetItem* root = sc.s.rootNode();
        QCOMPARE(sc.s.tvTree->topLevelItemCount(), 1);
        // The root holds 001, 002 and the orphan 000001.
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(nodeOf(sc.s, "001")->childCount(), 2);
        QCOMPARE(nodeOf(sc.s, "001001001")->parent(), nodeOf(sc.s, "001001"));
        QCOMPARE(nodeOf(sc.s, "002")->parent(), root);
        QCOMPARE(nodeOf(sc.s, "000001")->parent(), root); // a row without its parent row stays inside
    }
};

HEWU_TEST(TestTreeCode)
#include "test_treecode.moc"
