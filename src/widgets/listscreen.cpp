/*
 * Builds a generic list dialog from a ListScreenSpec. The constructor lays out the toolbar, the
 * optional search box, the optional side list beside the grid DBGridEh1, and the status bar, then
 * hooks the standard buttons to newRecord, editRecord, deleteRecord and reject. Rows are first
 * read on the first show (firstShown, then openList), where the subclass's fillList fills the
 * query model. openList places the current row by ListReopen, writes the row count and calls
 * listShown, which by default refreshes the navigation buttons. Subclasses insert panels between
 * the toolbar and the body, may swap the body, and eventFilter routes the keys of the screen's
 * controls.
 */
#include "widgets/listscreen.h"
#include "data/codes.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QList<ToolBarItem> StandardListTools(const char* exportName)
{
    // The empty entries mark the group breaks shown as "|" in the header's list; exportName varies
    // between callers, which is why the constructor looks under two spellings.
    return {{"tbNew", QStringLiteral("新增"), QStyle::SP_FileIcon},
            {"tbEdit", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView},
            {"tbDel", QStringLiteral("删除"), QStyle::SP_TrashIcon},
            {},
            {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward},
            {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward},
            {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward},
            {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward},
            {},
            {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView},
            {"tbset", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView, true},
            {exportName, QStringLiteral("导出"), QStyle::SP_DialogSaveButton},
            {},
            {"tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton}};
}

ListScreen::ListScreen(const ListScreenSpec& spec, QWidget* parent, QSqlQueryModel* model)
    : QDialog(parent), m_spec(spec), m_model(model ? model : new QSqlQueryModel(this))
{
    // Reparenting makes the dialog the owner of a caller-supplied model too, so Qt deletes it with
    // the dialog.
    m_model->setParent(this);
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    resize(spec.size);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spec.spacing);

    if (!spec.tools.isEmpty()) {
        QList<QToolButton*> buttons;
        m_layout->addWidget(ScreenToolBar(this, spec.tools, &buttons));
        for (QToolButton* b : buttons)
            m_tools.insert(b->objectName(), b);
        tbNew = tool("tbNew");
        tbEdit = tool("tbEdit");
        tbDel = tool("tbDel");
        tbFirst = tool("tbFirst");
        tbPrior = tool("tbPrior");
        tbNext = tool("tbNext");
        tbLast = tool("tbLast");
        tbPrint = tool("tbPrint");
        tbset = tool("tbset");
        tbExit = tool("tbExit");
        exportButton = tool("tbexport") ? tool("tbexport") : tool("tbExport");
        if (tbNew)
            connect(tbNew, &QToolButton::clicked, this, &ListScreen::newRecord);
        if (tbEdit)
            connect(tbEdit, &QToolButton::clicked, this, &ListScreen::editRecord);
        if (tbDel)
            connect(tbDel, &QToolButton::clicked, this, &ListScreen::deleteRecord);
        if (tbExit)
            connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
    }

    if (!spec.searches.isEmpty()) {
        ComboBox1 = new QComboBox(this);
        ComboBox1->setObjectName("ComboBox1");
        for (const auto& [caption, key] : spec.searches)
            ComboBox1->addItem(caption, key);
        // Index -1 leaves no search type chosen at first.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setMinimumWidth(100);
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName("Edit1");
    }

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns(spec.columns);
    DBGridEh1->setSourceModel(m_model);
    // An activated row opens the editor only while tbEdit is enabled, so disabling the button also
    // blocks this path.
    if (tbEdit)
        connect(DBGridEh1, &DataGrid::recordActivated, this, [this] {
            if (tbEdit->isEnabled())
                editRecord();
        });
    if (spec.navigation)
        ConnectListNavigation(DBGridEh1, listKeys());

    m_body = DBGridEh1;
    if (!spec.sides.isEmpty()) {
        sbList = new QToolButton(this);
        sbList->setObjectName("sbList");
        sbList->setText(spec.sideButton);
        sbList->setToolTip(spec.sideTip);
        sbList->setCheckable(true);
        sbList->setChecked(true);
        sideList = new SideList(spec.sides, spec.sideRefresh, this);
        if (spec.sideWidth > 0)
            sideList->setFixedWidth(spec.sideWidth);
        // Registering the side list's vleList keeps Enter there, so eventFilter does not turn it
        // into a focus move.
        keepEnter(sideList->vleList);
        connect(sbList, &QToolButton::toggled, sideList, &QWidget::setVisible);
        // Selection changes before the first show, or while refillSides repopulates the list, do
        // not read the list; any other change reads it again.
        connect(sideList, &SideList::selectionChanged, this, [this] {
            if (m_opened && !m_refilling)
                openList();
        });
        // With a side list the body becomes a row container: the side list first, then the grid
        // taking all stretch.
        m_body = new QWidget(this);
        m_bodyRow = new QHBoxLayout(m_body);
        m_bodyRow->setContentsMargins(4, 0, 4, 0);
        m_bodyRow->setSpacing(spec.spacing);
        m_bodyRow->addWidget(sideList);
        m_bodyRow->addWidget(DBGridEh1, 1);
    }
    m_layout->addWidget(m_body, 1);

    m_status = new ListStatusBar(spec.panels, this);
    m_layout->addWidget(m_status);
    updateNavigation();
}

void ListScreen::addPanel(QWidget* panel)
{
    // Panels go after the toolbar (index 1 when there is one) in the order added; for example, the
    // second panel under a toolbar lands at index 2, still ahead of the body.
    m_layout->insertWidget((m_spec.tools.isEmpty() ? 0 : 1) + m_panelCount++, panel);
}

QWidget* ListScreen::addFilterPanel(QHBoxLayout* row)
{
    auto* box = new QWidget(this);
    box->setObjectName("Panel1");
    box->setLayout(row);
    addPanel(box);
    return box;
}

void ListScreen::setBody(QWidget* body)
{
    const int at = (m_spec.tools.isEmpty() ? 0 : 1) + m_panelCount;
    if (m_layout->indexOf(m_body) >= 0) {
        // replaceWidget hands back the layout item that held the old body, and deleting it frees
        // only that item. The old widget itself is scheduled for deleteLater below unless it is or
        // contains DBGridEh1, which stays in use.
        delete m_layout->replaceWidget(m_body, body);
        m_layout->setStretchFactor(body, 1);
    } else {
        m_layout->insertWidget(at, body, 1);
    }
    if (m_body != DBGridEh1 && !m_body->isAncestorOf(DBGridEh1))
        m_body->deleteLater();
    m_body = body;
}

void ListScreen::setListWidget(QWidget* widget)
{
    // With a side list, widget is appended to the row after the side list and the grid; otherwise
    // it replaces the whole body.
    if (m_bodyRow)
        m_bodyRow->addWidget(widget, 1);
    else
        setBody(widget);
}

void ListScreen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_keysWatched) {
        // Every control exists by now: the screen sees their keys first.
        m_keysWatched = true;
        WatchScreenKeys(this, this);
    }
    // showEvent runs on every show, but m_opened lets firstShown run only once, so showing the
    // dialog again does not read the list.
    if (m_opened)
        return;
    m_opened = true;
    firstShown();
}

void ListScreen::firstShown()
{
    if (sideList)
        refillSides();
    openList();
    if (!m_spec.layoutName.isEmpty())
        LoadGridLayout(DBGridEh1, m_spec.layoutName);
    // After the first reading, row 0 is made current whatever ListReopen chose, once the stored
    // layout is in place.
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
    listShown();
}

void ListScreen::refillSides()
{
    if (!sideList)
        return;
    m_refilling = true;
    sideList->refill();
    m_refilling = false;
}

bool ListScreen::openList()
{
    // The former row and its F_ID are captured before fillList replaces the rows, because placeRow
    // needs them afterwards.
    const int formerRow = DBGridEh1->currentRecord();
    const QVariant formerId = formerRow < 0 ? QVariant() : DBGridEh1->value("F_ID");
    const bool ok = DmShow::Report(fillList(m_model), DmShow::kOpenFailed);
    if (!ok)
        m_model->clear(); // no rows of an earlier reading shown as if they were current
    DBGridEh1->refresh();
    placeRow(formerRow, formerId);
    m_status->setText(m_spec.countPanel, countText() + QString::number(m_model->rowCount()));
    listShown();
    return ok;
}

void ListScreen::placeRow(int formerRow, const QVariant& formerId)
{
    const int count = DBGridEh1->recordCount();
    if (count == 0) {
        DBGridEh1->setCurrentRecord(-1);
        return;
    }
    // sameRow clamps the former row into the new range: former row 7 with 5 rows gives 4, and
    // former row -1 gives 0.
    const int sameRow = qBound(0, formerRow, count - 1);
    int row = 0;
    switch (m_spec.reopen) {
    case ListReopen::First:
        break;
    case ListReopen::SameRow:
        row = sameRow;
        break;
    case ListReopen::SameRecord:
    case ListReopen::SameRecordElseFirst:
        // If the loop finds no row with the former F_ID, SameRecord falls back to sameRow and
        // SameRecordElseFirst to row 0. An invalid formerId, meaning there was no former row,
        // skips the search.
        row = m_spec.reopen == ListReopen::SameRecord ? sameRow : 0;
        for (int r = 0; formerId.isValid() && r < count; ++r)
            if (DBGridEh1->value(r, "F_ID") == formerId) {
                row = r;
                break;
            }
        break;
    }
    DBGridEh1->setCurrentRecord(row);
}

void ListScreen::reopenAt(int id)
{
    const int formerRow = DBGridEh1->currentRecord();
    openList();
    const int count = DBGridEh1->recordCount();
    // When the id is no longer listed, the cursor returns to the former row number, clamped to the
    // new count.
    if (!locate("F_ID", QString::number(id)) && count > 0)
        DBGridEh1->setCurrentRecord(qBound(0, formerRow, count - 1));
    listShown();
}

void ListScreen::reopenAtLast()
{
    openList();
    DBGridEh1->moveRecord(RecordStep::Last);
    listShown();
}

bool ListScreen::locate(const QString& field, const QString& value, Qt::CaseSensitivity cs)
{
    // The search is a linear scan comparing each value as a string, and the first match wins.
    for (int r = 0; r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, field).toString().compare(value, cs) == 0) {
            DBGridEh1->setCurrentRecord(r);
            return true;
        }
    return false;
}

// 0 doubles as "no current row", so a record whose F_ID is 0 cannot be told apart from no current
// row.
int ListScreen::currentId() const { return isEmpty() ? 0 : DBGridEh1->value("F_ID").toInt(); }

bool ListScreen::canMoveRecord(int step) const
{
    const int row = DBGridEh1->currentRecord();
    const int count = DBGridEh1->recordCount();
    if (row < 0 || row >= count)
        return false;
    // First and Prior need a row before the current one; any other step value is treated like Next
    // or Last and needs a row after it.
    return step == RecordStep::First || step == RecordStep::Prior ? row > 0 : row < count - 1;
}

void ListScreen::moveRecord(int step)
{
    DBGridEh1->moveRecord(step);
    updateNavigation();
}

bool ListScreen::isEmpty() const { return DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0; }

QString ListScreen::panelText(int panel) const { return m_status->text(panel); }

void ListScreen::runEditor(int) {}

bool ListScreen::deleteCurrent(int) { return false; }

void ListScreen::newRecord() { runEditor(EditorMode::New); }

void ListScreen::editRecord()
{
    if (isEmpty()) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    runEditor(EditorMode::Edit);
}

void ListScreen::deleteRecord()
{
    // The default confirmDelete returns false, so without an override this command does nothing.
    if (isEmpty() || !confirmDelete())
        return;
    // The row number is saved before the list is read again so the cursor returns to the same
    // position, clamped: deleting row 4 of 5 lands on row 3.
    const int row = DBGridEh1->currentRecord();
    if (!deleteCurrent(currentId()))
        return;
    afterDelete();
    openList();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qBound(0, row, DBGridEh1->recordCount() - 1));
    listShown();
}

void ListScreen::updateNavigation()
{
    if (m_spec.navigation)
        UpdateListNavigation(DBGridEh1, listKeys());
}

ListKeyButtons ListScreen::listKeys() const { return {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbExit}; }

bool ListScreen::handleKey(QKeyEvent* e) { return HandleListKey(e, listKeys()); }

void ListScreen::nextColumn(DataGrid* grid)
{
    // The next shown column, from the last back to the first.
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid())
        return;
    QHeaderView* h = grid->horizontalHeader();
    int visual = h->visualIndex(at.column());
    // The search wraps round the visual order for at most count steps, skipping hidden columns. If
    // only the current column is shown, the loop comes back to it.
    for (int step = 0; step < h->count(); ++step) {
        visual = (visual + 1) % h->count();
        const int logical = h->logicalIndex(visual);
        if (!grid->isColumnHidden(logical)) {
            grid->setCurrentIndex(grid->model()->index(at.row(), logical));
            return;
        }
    }
}

bool ListScreen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // Text fields (and the date boxes) keep the keys that edit text.
    if (!IsScreenKey(this, watched, key))
        return QDialog::eventFilter(watched, e);
    if (handleKey(key))
        return true;
    // Enter counts only when the sole modifier is the keypad flag, so Ctrl+Enter or Shift+Enter
    // passes through.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & ~Qt::KeypadModifier);
    if (!enter || m_spec.enter == ListEnter::Own)
        return QDialog::eventFilter(watched, e);
    // The main grid is tried before the added column grids; each is matched by the grid itself or
    // its viewport.
    QList<DataGrid*> grids = m_columnGrids;
    grids.prepend(DBGridEh1);
    for (DataGrid* grid : grids) {
        if (watched != grid && watched != grid->viewport())
            continue;
        // Under NextField the grid keeps Enter for itself.
        if (m_spec.enter == ListEnter::NextField)
            return QDialog::eventFilter(watched, e); // the grid opens its record
        nextColumn(grid);
        return true;
    }
    // Controls registered with keepEnter, and the viewports of those that are scroll areas, keep
    // Enter.
    for (QWidget* w : m_keepEnter)
        if (watched == w || (qobject_cast<QAbstractScrollArea*>(w) && watched == static_cast<QAbstractScrollArea*>(w)->viewport()))
            return QDialog::eventFilter(watched, e);
    // Buttons and plain text editors keep Enter as well.
    if (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QPlainTextEdit*>(watched))
        return QDialog::eventFilter(watched, e);
    // Every other control takes Enter as Tab, and the key is consumed.
    focusNextChild();
    return true;
}

void ListScreen::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}
