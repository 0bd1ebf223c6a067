/*
 * Runs a modal dialog that edits the pick lists kept by CodeListModel, with a toolbar, ten page
 * buttons laid out five per row, a one-column DataGrid and a four-panel status bar. Choosing a
 * page loads the list whose key is the page name without its first character. New and Edit enter
 * an editing state that locks browsing actions and page switching until Save or Cancel. Save and
 * Delete write through submitAll: a failed save stays in editing, and a failed delete reverts. An
 * application-wide event filter maps keys to the same handlers, and each handler first checks its
 * button's enabled state, so keys obey the same locks as the buttons.
 */
#include "reference/codeman.h"
#include "widgets/dataservices.h"
#include "widgets/datagrid.h"
#include "output/gridexport.h"
#include "widgets/liststatusbar.h"
#include "widgets/prompts.h"
#include "reference/codelistmodel.h"
#include "widgets/windowhelpers.h"
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The cell editor of the list: plain text, or only digits and the point for number lists.
class CodeNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Read each time an editor is created, so a change made by choosePage affects only editors
    // opened afterwards.
    bool numbersOnly = false;

    // Only a QLineEdit editor gets the object name and the validator; any other editor type is
    // returned as the base delegate made it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setObjectName("cellEditor");
            // The pattern accepts any mix of digits and points, including empty text and several
            // points such as "1.2.3".
            if (numbersOnly)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), edit));
        }
        return w;
    }
};

namespace {
// Text of the right-aligned fourth status panel.
const char* const kVendorText = "禾梧软件 版权所有";

// Makes an auto-raised button with its text under an icon taken from the bar's style, adds it to
// the bar and returns it so the caller can keep and connect it.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    bar->addWidget(b);
    return b;
}
}

// Built once on the first call. The order gives each page its button id and grid position, and
// each name without its first character is the list key, e.g. "tdept" gives "dept". Captions keep
// their padding spaces.
const QList<TFrmCodeMan::Page>& TFrmCodeMan::pages()
{
    static const QList<Page> list = {
        {"tdept", " 部    门 "},     {"tempduty", " 职    务 "}, {"tminzu", " 民    族 "},
        {"tgoodtype", " 项目类型 "}, {"tunit", " 项目单位 "},    {"tkhzjtype", " 证件类型 "},
        {"tsktype", " 收款方式 "},   {"txftype", " 兑换积分 "},  {"tbanci", " 班    次 "},
        {"tifnew", " 办卡类型 "},
    };
    return list;
}

TFrmCodeMan::TFrmCodeMan(QWidget* parent) : QDialog(parent), m_model(new CodeListModel(this))
{
    setObjectName("FrmCodeMan");
    setWindowTitle(QStringLiteral("选项设置"));
    // Closing only ends the dialog; OpenCodeMan deletes it after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    tbNew = toolButton(bar, "tbNew", QStringLiteral("新增"), QStyle::SP_FileIcon);
    tbEdit = toolButton(bar, "tbEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    tbDel = toolButton(bar, "tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    bar->addSeparator();
    tbSave = toolButton(bar, "tbSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton);
    tbCancel = toolButton(bar, "tbCancel", QStringLiteral("取消"), QStyle::SP_DialogCancelButton);
    bar->addSeparator();
    tbPrint = toolButton(bar, "tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView);
    tbRefresh = toolButton(bar, "tbRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    bar->addSeparator();
    tbExit = toolButton(bar, "tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    root->addWidget(bar);

    PageControl1 = new QWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* pagesLayout = new QGridLayout(PageControl1);
    pagesLayout->setContentsMargins(8, 0, 8, 0);
    pagesLayout->setSpacing(2);
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    // Each button's id equals its page index, so idClicked hands the index straight to choosePage.
    // The row is i / 5 and the column is i % 5, e.g. page 7 goes to row 1, column 2.
    for (int i = 0; i < pages().size(); ++i) {
        auto* b = new QToolButton(PageControl1);
        b->setObjectName(QString::fromLatin1(pages()[i].name));
        b->setText(QString::fromUtf8(pages()[i].caption));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(26);
        m_pageButtons->addButton(b, i);
        pagesLayout->addWidget(b, i / 5, i % 5);
    }
    root->addWidget(PageControl1);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setContextMenuEnabled(false);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    m_delegate = new CodeNameDelegate(DBGridEh1);
    DBGridEh1->setItemDelegate(m_delegate);
    // The grid shows the model through its gridModel, which is why tbDelClick maps grid rows back
    // with sourceRow.
    DBGridEh1->setSourceModel(m_model);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(8, 0, 8, 0);
    gridBox->addWidget(DBGridEh1);
    root->addLayout(gridBox, 1);

    // Panel 0 takes the record count from updateCount and panel 1 the browse or edit state from
    // setEditing.
    m_status = new ListStatusBar({{.stretch = 1},
                                  {.stretch = 1},
                                  {.stretch = 1},
                                  {.stretch = 2, .text = QString::fromUtf8(kVendorText) + "  ", .right = true}},
                                 this);
    root->addWidget(m_status);

    connect(tbNew, &QToolButton::clicked, this, &TFrmCodeMan::tbNewClick);
    connect(tbEdit, &QToolButton::clicked, this, &TFrmCodeMan::tbEditClick);
    connect(tbDel, &QToolButton::clicked, this, &TFrmCodeMan::tbDelClick);
    connect(tbSave, &QToolButton::clicked, this, &TFrmCodeMan::tbSaveClick);
    connect(tbCancel, &QToolButton::clicked, this, &TFrmCodeMan::tbCancelClick);
    connect(tbPrint, &QToolButton::clicked, this, &TFrmCodeMan::tbPrintClick);
    connect(tbRefresh, &QToolButton::clicked, this, &TFrmCodeMan::tbRefreshClick);
    connect(tbExit, &QToolButton::clicked, this, &TFrmCodeMan::tbExitClick);
    connect(m_pageButtons, &QButtonGroup::idClicked, this, &TFrmCodeMan::choosePage);
    // Keeps the count in panel 0 current after a load, an append or a removal.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrmCodeMan::updateCount);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TFrmCodeMan::updateCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFrmCodeMan::updateCount);

    // The screen sees its keys before its controls do.
    qApp->installEventFilter(this);

    // setEditing(false) runs before any column exists, so it only sets the buttons and panel 1;
    // choosePage then installs the column, read-only as browsing needs.
    setFixedSize(520, 560);
    setEditing(false);
    choosePage(0);
}

QString TFrmCodeMan::listKey() const { return m_model->listKey(); }

QString TFrmCodeMan::pageCaption() const { return QString::fromUtf8(pages()[m_page].caption); }

QString TFrmCodeMan::panelText(int panel) const { return m_status->text(panel); }

// Ignores an index out of range and any switch while editing, when the page buttons are disabled
// as well.
void TFrmCodeMan::choosePage(int index)
{
    if (index < 0 || index >= pages().size() || m_editing)
        return;
    m_page = index;
    m_pageButtons->button(index)->setChecked(true);
    m_title = pageCaption().trimmed();
    // Only the "txftype" page gets the digits-and-point editor.
    m_delegate->numbersOnly = QLatin1String(pages()[index].name) == QLatin1String("txftype");
    GridColumn c;
    c.field = "F_Name";
    c.caption = m_title;
    c.width = 300;
    c.readOnly = true;
    // The column starts read-only; setEditing later toggles this flag together with the edit
    // triggers.
    DBGridEh1->setBuiltInColumns({c});
    openList();
}

void TFrmCodeMan::openList()
{
    // The key is the page name minus its first character, e.g. "tbanci" gives "banci". A failed
    // load is reported by the model itself, and the result is not checked here.
    m_model->load(QString::fromLatin1(pages()[m_page].name).mid(1));
    if (m_model->rowCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

void TFrmCodeMan::updateCount()
{
    m_status->setText(0, QStringLiteral("记录数：%1").arg(m_model->rowCount()));
}

// Editing disables New, Edit, Delete, Print, Refresh, Exit and every page button, and enables only
// Save and Cancel; leaving editing does the reverse.
void TFrmCodeMan::setEditing(bool on)
{
    m_editing = on;
    for (QToolButton* b : {tbNew, tbEdit, tbDel, tbPrint, tbRefresh, tbExit})
        b->setEnabled(!on);
    tbSave->setEnabled(on);
    tbCancel->setEnabled(on);
    for (QAbstractButton* b : m_pageButtons->buttons())
        b->setEnabled(!on);
    // Guarded because the grid has no column until the first choosePage.
    if (DBGridEh1->gridModel()->columnCount() > 0) {
        DBGridEh1->gridModel()->column(0).readOnly = !on;
        DBGridEh1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    }
    m_status->setText(1, on ? QStringLiteral("编辑状态") : QStringLiteral("浏览状态"));
}

// Takes the text of an open cell editor into the row.
void TFrmCodeMan::postEdit()
{
    if (QWidget* editor = DBGridEh1->indexWidget(DBGridEh1->currentIndex())) {
        // The commit must come before the close, so the delegate writes the editor text into the
        // row before the editor goes away.
        emit m_delegate->commitData(editor);
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TFrmCodeMan::dropEdit()
{
    // The revert hint closes the editor without committing, so the typed text never reaches the
    // model.
    if (QWidget* editor = DBGridEh1->indexWidget(DBGridEh1->currentIndex()))
        emit m_delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TFrmCodeMan::tbNewClick()
{
    if (!tbNew->isEnabled())
        return;
    // Editing is switched on first so the column is editable when edit() opens an editor on the
    // appended row.
    setEditing(true);
    const int row = m_model->appendEmptyRow();
    DBGridEh1->setCurrentRecord(row);
    DBGridEh1->setFocus();
    DBGridEh1->edit(DBGridEh1->currentIndex());
}

// Only unlocks the grid and opens no editor; typing or double-clicking a cell then starts one.
void TFrmCodeMan::tbEditClick()
{
    if (!tbEdit->isEnabled())
        return;
    if (m_model->rowCount() == 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    setEditing(true);
    DBGridEh1->setFocus();
}

// Delete writes at once instead of waiting for Save. On failure revertAll drops the marked
// deletion together with any other pending change.
void TFrmCodeMan::tbDelClick()
{
    if (!tbDel->isEnabled())
        return;
    const int row = DBGridEh1->currentRecord();
    if (m_model->rowCount() == 0 || row < 0) {
        ShowMess(QStringLiteral("此表是空表，不需要删除！"), MessageKind::Information);
        return;
    }
    const QString name = m_model->name(DBGridEh1->gridModel()->sourceRow(row));
    // The caption keeps its padding spaces inside the question.
    if (ShowMess(QStringLiteral("真的要删除 \"%1\"%2吗？").arg(pageCaption(), name), MessageKind::Confirmation) == Answer::No)
        return;
    m_model->removeEntry(DBGridEh1->gridModel()->sourceRow(row));
    QString error;
    if (!m_model->submitAll(&error)) {
        m_model->revertAll();
        Prompts::instance().errorBox(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), error), windowTitle());
        return;
    }
    // Keeps the selection at the same position, or on the new last row: deleting row 4 of five
    // rows leaves four, and qMin(4, 3) selects row 3.
    DBGridEh1->setCurrentRecord(qMin(row, m_model->rowCount() - 1));
}

void TFrmCodeMan::tbSaveClick()
{
    if (!tbSave->isEnabled())
        return;
    // The open editor is committed before editing is switched off, so the text being typed is
    // saved too.
    postEdit();
    const int row = DBGridEh1->currentRecord();
    setEditing(false);
    // Each row is given the current list's key before the write.
    m_model->setListKeyOnAll();
    QString error;
    if (!m_model->submitAll(&error)) {
        // The changes stay in the grid; the user may save again or cancel.
        setEditing(true);
        Prompts::instance().errorBox(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), error), windowTitle());
        return;
    }
    DBGridEh1->setCurrentRecord(qMin(row, m_model->rowCount() - 1));
}

// The editor is dropped before revertAll, so no typed text is committed into the restored rows.
void TFrmCodeMan::tbCancelClick()
{
    if (!tbCancel->isEnabled())
        return;
    dropEdit();
    setEditing(false);
    m_model->revertAll();
    if (m_model->rowCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

void TFrmCodeMan::tbPrintClick()
{
    if (!tbPrint->isEnabled())
        return;
    // The heading is the trimmed caption with "设置" appended, e.g. " 部    门 " gives "部    门设置".
    PrintGrid(DBGridEh1, m_title + QStringLiteral("设置"), 1, "date", QString());
}

// The selection is restored only while the old row index still exists after the reload; otherwise
// openList's choice of row 0 stands.
void TFrmCodeMan::tbRefreshClick()
{
    if (!tbRefresh->isEnabled())
        return;
    const int row = DBGridEh1->currentRecord();
    openList();
    if (row >= 0 && row < m_model->rowCount())
        DBGridEh1->setCurrentRecord(row);
}

void TFrmCodeMan::tbExitClick()
{
    if (!tbExit->isEnabled())
        return;
    // Ends exec, after which OpenCodeMan deletes the dialog.
    close();
}

// Installed on the application, this sees key presses of every widget, so it acts only on widgets
// whose window is this dialog. Ctrl must be the only modifier, and a shortcut whose button is
// disabled passes on to the focused control. Returning true keeps the key from that control.
bool TFrmCodeMan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() == Qt::ControlModifier;
    if (ctrl && key->key() == Qt::Key_A && tbNew->isEnabled()) {
        tbNewClick();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_E && tbEdit->isEnabled()) {
        tbEditClick();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_S && tbSave->isEnabled()) {
        tbSaveClick();
        return true;
    }
    // Escape cancels while editing and closes the dialog otherwise.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        if (tbCancel->isEnabled())
            tbCancelClick();
        else
            tbExitClick();
        return true;
    }
    // While editing, Down on the last row appends a new row, as Insert does anywhere.
    if (m_editing && key->modifiers() == Qt::NoModifier
        && (key->key() == Qt::Key_Insert
            || (key->key() == Qt::Key_Down && DBGridEh1->currentRecord() == m_model->rowCount() - 1))) {
        // The editor is committed first, so a row the user has just typed into no longer counts as
        // untouched.
        postEdit();
        const int last = m_model->rowCount() - 1;
        // An untouched new last row is reused, so repeated Down or Insert presses add at most one
        // empty row.
        if (!m_model->isUntouchedNewRow(last))
            m_model->appendEmptyRow();
        DBGridEh1->setCurrentRecord(m_model->rowCount() - 1);
        DBGridEh1->setFocus();
        DBGridEh1->edit(DBGridEh1->currentIndex());
        return true;
    }
    // tbDel is disabled while editing, so Delete then reaches the cell editor instead.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && tbDel->isEnabled()) {
        tbDelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OpenCodeMan(QWidget* parent)
{
    // Runs modally, then frees the dialog itself, since closing does not delete it.
    auto* w = new TFrmCodeMan(parent);
    DispFormPos(w, FormPlacement::OverMainWindow);
    w->exec();
    delete w;
}
