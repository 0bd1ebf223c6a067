/*
 * A dialog that shows the goods category tree, edits it and picks one category, returning that
 * category's path of names. SetTreeMode must run first: it sets the tree key and loads the items
 * under a single root item. Each item carries its code, name and path in data roles. Every add,
 * rename and delete writes through CategoryTree first and changes the widget only when the write
 * succeeded. pick runs the whole sequence, and pickResult gives the chosen path or the value
 * passed in.
 */
#include "reference/treecodeman.h"
#include "widgets/dataservices.h"
#include "reference/dlgentercaption.h"
#include "reference/services/categorytree.h"
#include "widgets/liststatusbar.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The message written() shows when a write fails.
const char* const kLinkFailed = "数据连接失败，请与作者联系... ";

// The node images: 0 root, 1 category with sub-categories, 2 category, 3 category selected.
QPixmap nodeImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0: // a cabinet
        p.setPen(QColor(90, 70, 30));
        p.setBrush(QColor(214, 170, 80));
        p.drawRect(2, 3, 12, 11);
        p.drawLine(2, 8, 14, 8);
        p.drawLine(7, 5, 9, 5);
        p.drawLine(7, 11, 9, 11);
        break;
    case 1: // an open folder
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(250, 210, 90));
        p.drawRect(1, 4, 12, 9);
        p.setBrush(QColor(255, 232, 140));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        break;
    default: { // a leaf, yellow when selected
        p.setPen(QColor(60, 90, 140));
        p.setBrush(index == 3 ? QColor(255, 225, 110) : QColor(225, 235, 250));
        p.drawRect(3, 2, 10, 12);
        p.drawLine(5, 6, 11, 6);
        p.drawLine(5, 9, 11, 9);
        break;
    }
    }
    return pm;
}

// Leaves get image 2 normally and image 3 when selected, so a selected leaf turns yellow.
QIcon nodeIcon(int normal, int selected)
{
    QIcon icon;
    icon.addPixmap(nodeImage(normal), QIcon::Normal);
    icon.addPixmap(nodeImage(selected), QIcon::Selected);
    return icon;
}

// Only loadTree passes the code length; items added or renamed at run time keep a length of 0.
QTreeWidgetItem* newNode(const QString& code, const QString& name, const QString& path, int length = 0)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, TFrmTreeCodeMan::RoleLength, length);
    item->setData(0, TFrmTreeCodeMan::RoleCode, code);
    item->setData(0, TFrmTreeCodeMan::RoleName, name);
    item->setData(0, TFrmTreeCodeMan::RoleLikeCode, path);
    return item;
}

QString codeOf(const QTreeWidgetItem* n) { return n->data(0, TFrmTreeCodeMan::RoleCode).toString(); }
QString nameOf(const QTreeWidgetItem* n) { return n->data(0, TFrmTreeCodeMan::RoleName).toString(); }
QString pathOf(const QTreeWidgetItem* n) { return n->data(0, TFrmTreeCodeMan::RoleLikeCode).toString(); }

// The names from the top level down to the node (none for the root).
QStringList namesTo(const QTreeWidgetItem* node)
{
    QStringList names;
    // The walk stops at the item without a parent, the root, so its caption is never included.
    // Example: root > Drinks > Tea gives ["Drinks", "Tea"].
    for (const QTreeWidgetItem* n = node; n && n->parent(); n = n->parent())
        names.prepend(nameOf(n));
    return names;
}
}

TFrmTreeCodeMan::TFrmTreeCodeMan(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FrmTreeCodeMan");

    auto* banner = new QLabel(QStringLiteral("    增加节点，需先选中左边框里的节点成灰色，然后才能选择增加同级节点或子节点"), this);
    banner->setObjectName("Label1");
    banner->setStyleSheet("color: red; font-weight: bold;");
    banner->setWordWrap(true);

    tvTree = new QTreeWidget(this);
    tvTree->setObjectName("tvTree");
    tvTree->setHeaderHidden(true);
    tvTree->setIndentation(19);
    tvTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTree->setSelectionMode(QAbstractItemView::SingleSelection);
    tvTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // the selection stays visible when the tree loses the focus
    QPalette pal = tvTree->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    tvTree->setPalette(pal);

    btnAdd = new QPushButton(QStringLiteral("添加同类(&A)"), this);
    btnAdd->setObjectName("btnAdd");
    btnAddChild = new QPushButton(QStringLiteral("添加子类(&C)"), this);
    btnAddChild->setObjectName("btnAddChild");
    Button1 = new QPushButton(QStringLiteral("修    改(&E)"), this);
    Button1->setObjectName("Button1");
    btnDelete = new QPushButton(QStringLiteral("删除(包含子类)"), this);
    btnDelete->setObjectName("btnDelete");
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    // With auto-default off, no button becomes the dialog's default for Enter; the event filter
    // handles Enter in the tree instead.
    for (QPushButton* b : {btnAdd, btnAddChild, Button1, btnDelete, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setMinimumSize(110, 30);
    }
    connect(btnAdd, &QPushButton::clicked, this, &TFrmTreeCodeMan::addSibling);
    connect(btnAddChild, &QPushButton::clicked, this, &TFrmTreeCodeMan::addChild);
    connect(Button1, &QPushButton::clicked, this, &TFrmTreeCodeMan::renameNode);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmTreeCodeMan::deleteNode);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmTreeCodeMan::confirm);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // The menu entries reuse the buttons' texts and enabled states, so the two ways in always
    // agree.
    connect(tvTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(btnAdd->text(), this, &TFrmTreeCodeMan::addSibling)->setEnabled(btnAdd->isEnabled());
        menu.addAction(btnAddChild->text(), this, &TFrmTreeCodeMan::addChild)->setEnabled(btnAddChild->isEnabled());
        menu.addAction(Button1->text(), this, &TFrmTreeCodeMan::renameNode)->setEnabled(Button1->isEnabled());
        menu.addSeparator();
        menu.addAction(btnDelete->text(), this, &TFrmTreeCodeMan::deleteNode)->setEnabled(btnDelete->isEnabled());
        menu.exec(tvTree->viewport()->mapToGlobal(at));
    });
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] {
        updateButtons();
    });
    connect(tvTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Double-clicking the root does nothing; any other item is confirmed.
        if (item && item != rootNode())
            confirm();
    });
    // The filter sees the tree's key presses before the tree does, so Enter, Escape, Delete and
    // Ctrl+S work while the tree has the focus.
    tvTree->installEventFilter(this);

    auto* commands = new QVBoxLayout;
    commands->addWidget(btnAdd);
    commands->addWidget(btnAddChild);
    commands->addWidget(Button1);
    commands->addSpacing(12);
    commands->addWidget(btnDelete);
    commands->addStretch();
    commands->addWidget(BitBtn1);
    commands->addWidget(BitBtn2);

    auto* middle = new QHBoxLayout;
    middle->addWidget(tvTree, 1);
    middle->addLayout(commands);

    auto* status = new ListStatusBar({{}, {.stretch = 1}, {.stretch = 1}, {.stretch = 1}}, this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 0);
    lay->addWidget(banner);
    lay->addLayout(middle, 1);
    lay->addWidget(status);
    setFixedSize(560, 470);

    // Callers treat a blank answer as cancelled.
    askName = [this](const QString& caption, const QString& start) {
        TDLGenterCaption dlg(this);
        dlg.edtCurValue->setText(start);
        return dlg.AskNodeName(caption);
    };
    updateButtons();
}

void TFrmTreeCodeMan::SetTreeMode(int mode)
{
    // Whatever mode is passed, the dialog always shows the tree under the key "goodtype".
    Q_UNUSED(mode); // the program has one tree: the goods categories
    setWindowTitle(QStringLiteral("商品类型资料"));
    m_key = QStringLiteral("goodtype");
    m_rootCaption = QStringLiteral("商品类型");
    loadTree();
    updateImages();
    updateButtons();
}

// The root is the single top-level item that loadTree adds; there is none before SetTreeMode.
QTreeWidgetItem* TFrmTreeCodeMan::rootNode() const { return tvTree->topLevelItem(0); }

QString TFrmTreeCodeMan::PickCategory(const QString& current)
{
    m_current = current;
    DispFormPos(this, FormPlacement::OverMainWindow);
    // Starting from Rejected makes any close without confirm() leave pickResult returning
    // m_current.
    setResult(QDialog::Rejected);
    exec();
    return pickResult();
}

QString TFrmTreeCodeMan::pick(QWidget* parent, const QString& current)
{
    TFrmTreeCodeMan screen(parent);
    screen.SetTreeMode(2);
    return screen.PickCategory(current);
}

QString TFrmTreeCodeMan::pickResult() const
{
    QTreeWidgetItem* node = tvTree->currentItem();
    // Only an accepted dialog with a non-root current item gives that item's stored path;
    // otherwise the value passed in comes back unchanged.
    if (result() == QDialog::Accepted && node && node != rootNode())
        return pathOf(node);
    return m_current;
}

void TFrmTreeCodeMan::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    tvTree->setFocus();
    selectCurrentValue();
}

void TFrmTreeCodeMan::selectCurrentValue()
{
    if (m_current.isEmpty())
        return;
    // The loop does not stop at a match, so when several items share the path, the last one
    // becomes current, with all its ancestors expanded.
    for (QTreeWidgetItemIterator it(tvTree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node == rootNode() || pathOf(node) != m_current)
            continue;
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        node->setExpanded(true);
        tvTree->setCurrentItem(node);
    }
}

void TFrmTreeCodeMan::updateButtons()
{
    // Any current item, the root included, enables every edit button; the handlers refuse the root
    // cases with a message.
    const bool any = tvTree->currentItem() != nullptr;
    for (QPushButton* b : {btnAdd, btnAddChild, Button1, btnDelete})
        b->setEnabled(any);
}

void TFrmTreeCodeMan::updateImages()
{
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return;
    root->setIcon(0, nodeIcon(0, 0));
    for (QTreeWidgetItemIterator it(tvTree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node == root)
            continue;
        const bool levelOne = node->parent() == root;
        // Only first-level items with children get the folder icon; deeper items and childless
        // ones get the leaf icon.
        node->setIcon(0, levelOne && node->childCount() > 0 ? nodeIcon(1, 1) : nodeIcon(2, 3));
    }
}

void TFrmTreeCodeMan::loadTree()
{
    tvTree->clear();
    // The root stands for no stored row. Its path is two backslashes, which childPath recognises,
    // and its code is never passed to nextCode.
    QTreeWidgetItem* root = newNode("000", m_rootCaption, "\\\\");
    tvTree->addTopLevelItem(root);
    root->setExpanded(true);
    const SqlValue<QList<CategoryNode>> nodes = CategoryTree::nodes(m_key);
    // When the read fails, the tree keeps only the root.
    if (!DmShow::Report(nodes))
        return;
    const QList<int> parents = CategoryTree::parents(*nodes.value);
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < nodes.value->size(); ++i) {
        const CategoryNode& n = nodes.value->at(i);
        QTreeWidgetItem* item = newNode(n.code, n.name, n.likeCode, int(n.code.size()));
        (parents[i] < 0 ? root : items[parents[i]])->addChild(item);
        // Three-character codes are the first level; those items start expanded.
        if (n.code.size() == 3)
            item->setExpanded(true);
        items << item;
    }
}

QString TFrmTreeCodeMan::parentPathOf(const QTreeWidgetItem* node) const
{
    // The path is rebuilt from names. For a first-level item the list is empty and gives a single
    // backslash; childPath then yields "\\name", the same as under the root's stored path.
    return CategoryTree::path(namesTo(node ? node->parent() : nullptr));
}

QString TFrmTreeCodeMan::nextCode(const QString& code, int place)
{
    // With an empty default, a failed query ends in the same empty code that the callers report as
    // no code left.
    return DmShow::ValueOr(CategoryTree::nextCode(code, m_key, CategoryTree::NewPlace(place)), QString());
}

bool TFrmTreeCodeMan::written(const SqlStatus& status)
{
    if (status)
        return true;
    ShowMess(QString::fromUtf8(kLinkFailed), MessageKind::Error);
    return false;
}

void TFrmTreeCodeMan::addSibling()
{
    QTreeWidgetItem* node = tvTree->currentItem();
    if (!node)
        return;
    if (node == rootNode()) {
        ShowMess(QStringLiteral("不能增加根节点的同类节点，该节点只能增加子节点！"), MessageKind::Information);
        return;
    }
    // The code is worked out before the name is asked for, so a full level is reported before
    // anything is typed.
    const QString code = nextCode(codeOf(node), CategoryTree::Sibling);
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("同一类别下最多只能有999个子类，不能再增加！"), MessageKind::Information);
        return;
    }
    const QString name = askName(QStringLiteral("添加 ") + codeOf(node) + " " + nameOf(node) + QStringLiteral(" 同类"), {});
    if (name.trimmed().isEmpty())
        return;
    const QString path = CategoryTree::childPath(parentPathOf(node), name);
    if (!written(CategoryTree::add(m_key, {code, name, path})))
        return;
    QTreeWidgetItem* added = newNode(code, name, path);
    // The current item is not the root, so it always has a parent to take the new sibling.
    node->parent()->addChild(added);
    tvTree->setCurrentItem(added);
    updateImages();
}

void TFrmTreeCodeMan::addChild()
{
    QTreeWidgetItem* node = tvTree->currentItem();
    if (!node)
        return;
    const bool isRoot = node == rootNode();
    // The root passes an empty code, so its children get the three-character codes that start at
    // "001".
    const QString code = nextCode(isRoot ? QString() : codeOf(node), CategoryTree::Child);
    if (code.isEmpty()) {
        ShowMess(QStringLiteral("同一类别下最多只能有999个子类，不能再增加！"), MessageKind::Information);
        return;
    }
    const QString name = askName(QStringLiteral("添加 ") + codeOf(node) + " " + nameOf(node) + QStringLiteral(" 子类"), {});
    if (name.trimmed().isEmpty())
        return;
    // The new child's path extends the parent's stored path; the root's two-backslash path is
    // handled by childPath.
    const QString path = CategoryTree::childPath(pathOf(node), name);
    if (!written(CategoryTree::add(m_key, {code, name, path})))
        return;
    QTreeWidgetItem* added = newNode(code, name, path);
    node->addChild(added);
    node->setExpanded(true);
    tvTree->setCurrentItem(added);
    updateImages();
}

void TFrmTreeCodeMan::renameNode()
{
    QTreeWidgetItem* node = tvTree->currentItem();
    if (!node || node == rootNode())
        return;
    // Rebuilt from the names shown, e.g. "\\Drinks\Tea", for comparison with the new path.
    const QString oldPath = CategoryTree::path(namesTo(node));
    const QString name = askName(QStringLiteral("修改类别 ") + codeOf(node) + " " + nameOf(node) + QStringLiteral(" 子类"),
                                 nameOf(node));
    if (name.trimmed().isEmpty())
        return;
    const QString path = CategoryTree::childPath(pathOf(node->parent()), name);
    // A name that differs from the old one only in letter case, or not at all, writes nothing.
    if (oldPath.trimmed().compare(path.trimmed(), Qt::CaseInsensitive) == 0)
        return;
    // Only this node's row is written.
    if (!written(CategoryTree::rename(m_key, codeOf(node), name, path)))
        return;
    node->setText(0, name);
    node->setData(0, TFrmTreeCodeMan::RoleLength, 0);
    node->setData(0, TFrmTreeCodeMan::RoleName, name);
    node->setData(0, TFrmTreeCodeMan::RoleLikeCode, path);
}

void TFrmTreeCodeMan::deleteNode()
{
    QTreeWidgetItem* node = tvTree->currentItem();
    if (!node)
        return;
    if (node == rootNode()) {
        ShowMess(QStringLiteral("不能删除根节点！"), MessageKind::Information);
        return;
    }
    // A leaf is asked about by its code and name; a node with children gets the warning that they
    // go too.
    const QString question = node->childCount() == 0
        ? QStringLiteral("真的要删除当前节点 “") + codeOf(node) + nameOf(node) + QStringLiteral("” 吗？")
        : QStringLiteral("此节点包含有子节点，真的要删除所有的子节点吗？");
    if (ShowMess(question, MessageKind::Confirmation) == Answer::No)
        return;
    const QString code = codeOf(node);
    // the node and every descendant: all codes that begin with its code, in this tree only
    if (!DmShow::Report(CategoryTree::removeWithChildren(m_key, code)))
        return;
    // Deleting the item also removes its child items from the widget; the current item may change,
    // hence the button update.
    delete node;
    updateImages();
    updateButtons();
}

void TFrmTreeCodeMan::confirm()
{
    QTreeWidgetItem* node = tvTree->currentItem();
    // The root stands for no category, so it cannot be chosen.
    if (!node || node == rootNode()) {
        ShowMess(QStringLiteral("不能选择根节点！"), MessageKind::Information);
        return;
    }
    accept();
}

bool TFrmTreeCodeMan::handleKey(QKeyEvent* e)
{
    // Ctrl+S is consumed even when renaming is disabled.
    if (e->key() == Qt::Key_S && e->modifiers() == Qt::ControlModifier) {
        if (Button1->isEnabled())
            renameNode();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Delete:
        if (btnDelete->isEnabled())
            deleteNode();
        return true;
    default:
        return false;
    }
}

void TFrmTreeCodeMan::keyPressEvent(QKeyEvent* e)
{
    // Keys handleKey leaves alone get the dialog's usual handling.
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}

bool TFrmTreeCodeMan::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == tvTree && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Return and Enter in the tree confirm the current item instead of reaching the tree.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirm();
            return true;
        }
        if (handleKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}
