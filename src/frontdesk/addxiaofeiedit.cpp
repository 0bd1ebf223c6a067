/*
 * Lets staff add consumption lines to a table's latest open order: the left grid lists catalogue
 * items matching a search, and the right grid holds the order's lines in a ConsumptionLinesModel.
 * Adding moves the current item, with the typed quantity, out of the catalogue list and into the
 * lines; deleting an unsaved line puts the item back. Edits stay in the lines model until save(),
 * which first posts any open grid edit, hands the changes to Consumption::save and may then print
 * a receipt. Moving a stored line to another order writes at once and marks the dialog committed,
 * and m_busy keeps save, move and close from overlapping.
 */
#include "frontdesk/addxiaofeiedit.h"
#include "widgets/formgrid.h"
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "data/configini.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "data/money.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/recordlistmodel.h"
#include "output/receiptwidth.h"
#include "output/reportlayer.h"
#include "data/session.h"
#include "frontdesk/consumptionmodels.h"
#include "frontdesk/services/consumption.h"
#include "reference/services/catalogue.h"
#include "data/session.h"
#include "frontdesk/dlgxmmem.h"
#include "frontdesk/dlgxmzhuant.h"
#include "widgets/windowhelpers.h"
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

// Editors of the line grid: numbers only in the number columns. The screen posts an open
// edit before it saves.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Gives every cell a line edit. A column whose edit value is a double also gets the digit
    // pattern and a typed-number guard: the money limit for F_price and F_totalprice, the quantity
    // limit for the rest. The editor is remembered in m_open so that post() can finish it later.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        // The model's value type decides which columns count as numbers, so text columns such as
        // the note take any text.
        const bool number = index.data(Qt::EditRole).typeId() == QMetaType::Double;
        if (number) {
            // The same limits as the boxes: unit price and amount are money, the quantity and
            // the discount counts.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,12}(\\.[0-9]{0,4})?"), e));
            // The delegate is created with the lines grid as its parent, and that grid's column
            // list gives the field name; without a DataGrid parent the field is empty and the
            // quantity limit applies.
            const auto* grid = qobject_cast<const DataGrid*>(this->parent());
            const QString field = grid ? grid->gridModel()->columns().value(index.column()).field : QString();
            const bool money = field.compare("F_price", Qt::CaseInsensitive) == 0
                || field.compare("F_totalprice", Qt::CaseInsensitive) == 0;
            TypedNumber::guard(e, money ? NumberLimit::Amount : NumberLimit::Quantity);
        }
        // Overwritten on each new editor; destroyEditor() clears it only when that same editor
        // goes.
        m_open = e;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = static_cast<QLineEdit*>(editor);
        const QVariant v = index.data(Qt::EditRole);
        // With 15 significant digits and 'g', a stored 2.50 is shown as "2.5" rather than with
        // trailing zeros.
        e->setText(v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The editor's text goes to the model as typed; the model does the conversion and may
        // refuse it.
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // The typed number is within its limit (the editor saw to it); refused, the line's
        // amount would pass the limit of an amount.
        bool number = false;
        // Parsed only to learn whether the text is a number; the parsed value itself is not used.
        text.toDouble(&number);
        // A numeric column that refuses a well-formed number is taken to have pushed the line's
        // amount over the amount limit, so that message is shown; refusals of other text are
        // silent.
        if (!model->setData(index, text, Qt::EditRole) && number
            && index.data(Qt::EditRole).typeId() == QMetaType::Double)
            ShowMess(TypedNumber::overLimitText(NumberLimit::Amount), MessageKind::Information);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Compared first so that destroying an older editor does not forget one opened after it.
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // Completes an edit still open in the grid.
    void post()
    {
        // commitData makes the view call setModelData with the typed text before closeEditor
        // removes the editor; without it, a value still being typed would be lost to reject() and
        // doSave().
        if (QWidget* e = m_open) {
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
        }
    }

private:
    // A QPointer so that an editor deleted by the view reads as null, and mutable because the
    // const editor hooks set it.
    mutable QPointer<QWidget> m_open;
};

// The message for an order that has been settled or no longer exists; the code is trimmed before
// it is inserted.
QString TfrmAddXiaoFeiEdit::orderGoneText(const QString& kdCode)
{
    return QStringLiteral("开单单号 \"%1\"已经结帐或不存在，消费项目不能保存！").arg(kdCode.trimmed());
}

// Builds both grids, the header and the buttons, then reads the current table's latest order, that
// order's lines and the catalogue rows that match the (still empty) search.
TfrmAddXiaoFeiEdit::TfrmAddXiaoFeiEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAddXiaoFeiEdit");
    setWindowTitle(QStringLiteral("客房增加消费"));
    resize(1140, 640);

    // Header fields show the order and cannot be edited.
    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        SetDisplayOnly(e);
        return e;
    };
    edtCZcode = readOnly("edtCZcode");
    edtKDcode = readOnly("edtKDcode");
    edtKHname = readOnly("edtKHname");
    edtKHphone = readOnly("edtKHphone");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setFixedHeight(44);
    Memo1->setTabChangesFocus(true);

    // Catalogue side.
    edtXMmem = new QLineEdit(this);
    edtXMmem->setObjectName("edtXMmem");
    // Quantity for the next added item: it starts at 1, takes up to 4 decimals and keeps to the
    // quantity limit.
    rceAmount = new NumberEdit(this);
    rceAmount->setObjectName("rceAmount");
    rceAmount->setDecimals(4);
    rceAmount->setDisplayFormat("0.##");
    rceAmount->setValue(1);
    rceAmount->setLimit(NumberLimit::Quantity);
    rceAmount->setMaximumWidth(90);
    bbRef = new QPushButton(QStringLiteral("刷新项目[&R]"), this);
    bbRef->setObjectName("bbRef");
    bbAdd = new QPushButton(QStringLiteral("增加消费[F3]"), this);
    bbAdd->setObjectName("bbAdd");
    m_catalogue = new RecordListModel(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    // Catalogue cells are never edited; activating a record adds it as a line instead.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns({
        {"F_code", QStringLiteral("编号"), 80, true, true, {}, QStringLiteral("合  计"), 1, 1},
        {"F_name", QStringLiteral("名称"), 140, true, true, {}, {}, 0, 0},
        {"F_unit", QStringLiteral("单位"), 50, true, true, {}, {}, 0, 1},
        {"F_price1", QStringLiteral("售价"), 70, true, true, "0.00##", {}, 0, 2},
        {"F_amount", QStringLiteral("库存数量"), 70, true, true, "0.##", {}, 2, 2},
    });
    DBGridEh1->setSourceModel(m_catalogue);
    DBGridEh1->setLayoutName("AddXiaoFeiEdit");
    // Title sorting reorders only the grid's own view, so rows are mapped back through sourceRow()
    // and rowOf() before the models are used.
    DBGridEh1->setTitleSorting(true);

    auto* left = new QGroupBox(QStringLiteral(" 菜品服务项目 "), this);
    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("项目搜索："), this), 0, 0);
    search->addWidget(edtXMmem, 0, 1);
    search->addWidget(bbRef, 0, 2);
    auto* note = new QLabel(QStringLiteral("注：按编号、名称查询"), this);
    note->setStyleSheet("QLabel { color: #0033cc; }");
    search->addWidget(note, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("消费数量[F2]："), this), 2, 0);
    search->addWidget(rceAmount, 2, 1, Qt::AlignLeft);
    search->addWidget(bbAdd, 2, 2);
    search->setColumnStretch(1, 1);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->addLayout(search);
    leftLay->addWidget(DBGridEh1, 1);

    // Lines side.
    auto makeAction = [this](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    Action1 = makeAction("Action1", QStringLiteral("删除项目"));
    Action2 = makeAction("Action2", QStringLiteral("项目赠送"));
    Action3 = makeAction("Action3", QStringLiteral("项目转台"));
    Action4 = makeAction("Action4", QStringLiteral("项目备注"));
    // Each tool button triggers its action, so the button, the grid's context menu and the Delete
    // key all run the same slot.
    auto speed = [this](const char* name, const QString& text, QAction* action, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        return b;
    };
    sbDel = speed("sbDel", QStringLiteral("删除项目"), Action1, QStyle::SP_TrashIcon);
    sbZS = speed("sbZS", QStringLiteral("项目赠送"), Action2, QStyle::SP_DialogApplyButton);
    sbZT = speed("sbZT", QStringLiteral("项目转桌"), Action3, QStyle::SP_ArrowRight);
    sbMem = speed("sbMem", QStringLiteral("项目备注"), Action4, QStyle::SP_FileDialogDetailedView);

    m_lines = new ConsumptionLinesModel(this);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setBuiltInColumns({
        {"F_goodName", QStringLiteral("名称"), 140, true, true, {}, QStringLiteral("合  计"), 1, 0},
        {"F_unit", QStringLiteral("单位"), 50, true, false, {}, {}, 0, 1},
        {"F_price", QStringLiteral("单价"), 70, true, false, "0.00##", {}, 0, 2},
        {"F_amount", QStringLiteral("数量"), 60, true, false, "0.##", {}, 2, 2},
        {"F_rate", QStringLiteral("折扣"), 50, true, false, "0.##", {}, 0, 2},
        {"F_totalprice", QStringLiteral("金额"), 80, true, false, "0.00##", {}, 2, 2},
        {"F_date", QStringLiteral("消费时间"), 120, true, true, "yyyy-MM-dd hh:nn", {}, 0, 1},
        {"F_memo1", QStringLiteral("备注"), 120, true, true, {}, {}, 0, 0},
    });
    DBGridEh2->setSourceModel(m_lines);
    DBGridEh2->setLayoutName("AddXiaoFeiEdit1");
    DBGridEh2->setTitleSorting(true);
    // Typing any key over a cell starts editing it, as do a double-click and the edit key.
    DBGridEh2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    // Parented to the lines grid, which createEditor() relies on to find a column's field name.
    m_delegate = new LineDelegate(DBGridEh2);
    DBGridEh2->setItemDelegate(m_delegate);
    DBGridEh2->setContextActions({Action1, Action2, Action3, Action4});
    // The Delete shortcut belongs to the lines grid and is active only while focus is inside it,
    // so Delete in the search box still edits text.
    Action1->setShortcut(QKeySequence(Qt::Key_Delete));
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DBGridEh2->addAction(Action1);

    auto* header = new QGridLayout;
    AddCaptioned(header, 0, 0, QStringLiteral("餐桌编号："), edtCZcode);
    AddCaptioned(header, 0, 1, QStringLiteral("单    号："), edtKDcode);
    AddCaptioned(header, 1, 0, QStringLiteral("宾客姓名："), edtKHname);
    AddCaptioned(header, 1, 1, QStringLiteral("联系电话："), edtKHphone);
    AddCaptioned(header, 2, 0, QStringLiteral("备    注："), Memo1, 3, Qt::AlignRight | Qt::AlignTop);
    StretchFields(header, 2);
    auto* tools = new QHBoxLayout;
    for (QToolButton* b : {sbDel, sbZS, sbZT, sbMem})
        tools->addWidget(b);
    tools->addStretch();
    auto* right = new QGroupBox(QStringLiteral(" 消费清单 "), this);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->addLayout(header);
    rightLay->addLayout(tools);
    rightLay->addWidget(DBGridEh2, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({540, 580});
    split->setChildrenCollapsible(false);

    CheckBox1 = new QCheckBox(QStringLiteral("新增消费项目，同时打印小票"), this);
    CheckBox1->setObjectName("CheckBox1");
    // Dialog buttons are not auto-default, so Enter in the search box only refreshes the catalogue
    // and never presses Save or another button.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    };
    bbPrint = button("bbPrint", QStringLiteral("打印"));
    bbSet = button("bbSet", QStringLiteral("设置"));
    bbSave = button("bbSave", QStringLiteral("保存"));
    bbCancel = button("bbCancel", QStringLiteral("取消"));
    bbRef->setAutoDefault(false);
    bbAdd->setAutoDefault(false);
    cbbReceiptWidth = new ReceiptWidthBox(this);
    cbbReceiptWidth->setObjectName("cbbReceiptWidth");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    auto* lblReceiptWidth = new QLabel(QStringLiteral("小票纸宽："), this);
    lblReceiptWidth->setObjectName("lblReceiptWidth");
    lblReceiptWidth->setBuddy(cbbReceiptWidth);
    bottom->addWidget(lblReceiptWidth);
    bottom->addWidget(cbbReceiptWidth);
    for (QPushButton* b : {bbPrint, bbSet, bbSave, bbCancel})
        bottom->addWidget(b);

    auto* title = new QLabel(QStringLiteral("增 加 消 费"), this);
    title->setStyleSheet("QLabel { font-size: 14pt; font-weight: bold; color: #1d3f72; }");
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addWidget(split, 1);
    lay->addLayout(bottom);

    connect(bbRef, &QPushButton::clicked, this, &TfrmAddXiaoFeiEdit::refreshCatalogue);
    connect(edtXMmem, &QLineEdit::returnPressed, this, &TfrmAddXiaoFeiEdit::refreshCatalogue);
    connect(bbAdd, &QPushButton::clicked, this, &TfrmAddXiaoFeiEdit::addLine);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TfrmAddXiaoFeiEdit::addLine);
    connect(Action1, &QAction::triggered, this, &TfrmAddXiaoFeiEdit::deleteLine);
    connect(Action2, &QAction::triggered, this, &TfrmAddXiaoFeiEdit::giveAway);
    connect(Action3, &QAction::triggered, this, &TfrmAddXiaoFeiEdit::moveLine);
    connect(Action4, &QAction::triggered, this, &TfrmAddXiaoFeiEdit::annotate);
    connect(bbSave, &QPushButton::clicked, this, &TfrmAddXiaoFeiEdit::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Prints the lines model as it stands, unsaved lines included, with the header values from
    // reportVariables().
    connect(bbPrint, &QPushButton::clicked, this,
            [this] { PrintReport("frXiaoFeiBill", m_lines, reportVariables()); });
    // The variable names offered to the designer are the keys that reportVariables() fills in.
    connect(bbSet, &QPushButton::clicked, this, [this] {
        DesignReport("frXiaoFeiBill", m_lines, {"sCurKHname", "sCZcode", "sKDcode", "sKHname", "sKHphone"});
    });
    // The captions name F2 (quantity) and F3 (add); the keys do what they say.
    auto* f2 = new QAction(this);
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    connect(f2, &QAction::triggered, this, [this] { rceAmount->setFocus(); });
    auto* f3 = new QAction(this);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    connect(f3, &QAction::triggered, this, &TfrmAddXiaoFeiEdit::addLine);
    addActions({f2, f3});

    // The header: the table's latest order.
    const SqlValue<Order> latest = Orders::latest(CurTable().sCurCZcode);
    DmShow::Report(latest, DmShow::kOpenFailed);
    m_order = latest.valueOr(Order{});
    edtCZcode->setText(m_order.czCode);
    edtKDcode->setText(m_order.kdCode);
    edtKHname->setText(m_order.khName);
    edtKHphone->setText(m_order.khPhone);
    Memo1->setPlainText(m_order.memo1);
    // The lines are read by the codes now shown in the header; a failed read shows its error and
    // leaves the list empty.
    m_lines->setLines(
        DmShow::ValueOr(Orders::lines(edtCZcode->text(), edtKDcode->text()), QList<OrderLine>(), DmShow::kOpenFailed));
    DBGridEh2->refresh();
    // Fills the catalogue for the empty search; the first showEvent() then loads it again through
    // Catalogue::openAll.
    refreshCatalogue();
}

// Shows the dialog modally over the main window. The result is true when it was saved, and also
// when a line was moved to another order even though the dialog was then cancelled, because that
// move is already written.
bool TfrmAddXiaoFeiEdit::run(QWidget* parent)
{
    TfrmAddXiaoFeiEdit screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    const bool saved = screen.exec() == QDialog::Accepted;
    return saved || screen.committed();
}

void TfrmAddXiaoFeiEdit::reject()
{
    // Ignored while a save or a move is running, since their message boxes keep the event loop
    // running and Esc could close the dialog under them.
    if (m_busy)
        return;
    m_delegate->post(); // a value still being typed in the grid counts as a change
    // Asks before throwing away unsaved changes; answering No keeps the dialog open.
    if (m_lines->hasChanges()
        && ShowMess(QStringLiteral("消费项目尚未保存，确定放弃吗？"), MessageKind::Confirmation) == Answer::No)
        return;
    QDialog::reject();
}

// Work done on the first show only: it loads the whole catalogue, restores both grids' saved
// layouts and sets the receipt checkbox from its stored setting.
void TfrmAddXiaoFeiEdit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QSqlQuery q;
    if (DmShow::Report(Catalogue::openAll(q), DmShow::kOpenFailed))
        m_catalogue->load(q);
    LoadGridLayout(DBGridEh1, "AddXiaoFeiEdit");
    LoadGridLayout(DBGridEh2, "AddXiaoFeiEdit1");
    CheckBox1->setChecked(ConfigIni::shared().readBool("config", "bXFBprint", false));
    DBGridEh1->refresh();
}

// The current record is a position in the sorted grid; sourceRow() turns it into a row of the
// catalogue model, and callers treat a negative result as no current record.
int TfrmAddXiaoFeiEdit::currentCatalogueRow() const
{
    return DBGridEh1->gridModel()->sourceRow(DBGridEh1->currentRecord());
}

int TfrmAddXiaoFeiEdit::currentLineRow() const { return DBGridEh2->gridModel()->sourceRow(DBGridEh2->currentRecord()); }

// Reloads the catalogue items that match the search text. If the read fails, the error is shown
// and the previous rows stay; in every case the first record is made current when none is.
void TfrmAddXiaoFeiEdit::refreshCatalogue()
{
    QSqlQuery q;
    if (DmShow::Report(Catalogue::openMatching(q, edtXMmem->text()), DmShow::kOpenFailed))
        m_catalogue->load(q);
    DBGridEh1->refresh();
    if (DBGridEh1->recordCount() > 0 && DBGridEh1->currentRecord() < 0)
        DBGridEh1->setCurrentRecord(0);
}

// Appends a new line for the current catalogue item at the price in F_price1 and the typed
// quantity, stamped with the operator and the current time. The item then leaves the catalogue
// list, and the new line becomes the current record.
void TfrmAddXiaoFeiEdit::addLine()
{
    const int row = currentCatalogueRow();
    if (row < 0) // nothing to add from an empty catalogue
        return;
    const double price = m_catalogue->value(row, "F_price1").toDouble();
    // The line's amount is checked before it exists: a price of 2.5 with a quantity of 4 gives 10,
    // which is compared with Money::kMaxAmount, and an amount over it sends focus back to the
    // quantity.
    if (price * rceAmount->value() > Money::kMaxAmount) {
        ShowMess(TypedNumber::overLimitText(NumberLimit::Amount), MessageKind::Information);
        rceAmount->setFocus();
        return;
    }
    m_lines->appendLine(Consumption::newLine(m_order, m_catalogue->value(row, "F_code").toString(),
                                             m_catalogue->value(row, "F_name").toString(),
                                             m_catalogue->value(row, "F_unit").toString(), price, rceAmount->value(),
                                             Login().OperName, Clock::now()));
    // Removed by its model row, which is why currentCatalogueRow() maps through sourceRow().
    m_catalogue->removeRecord(row);
    DBGridEh1->refresh();
    DBGridEh2->refresh();
    // The new line is the last row of the model; rowOf() finds where the grid's sort has placed
    // it.
    DBGridEh2->setCurrentRecord(DBGridEh2->gridModel()->rowOf(m_lines->rowCount() - 1));
}

// After confirmation, removes the current line from the lines model; until save() nothing is
// written.
void TfrmAddXiaoFeiEdit::deleteLine()
{
    const int row = currentLineRow();
    if (row < 0)
        return;
    const OrderLine line = m_lines->line(row);
    if (ShowMess(QStringLiteral("真的要删除当前项目名称 \"%1\"的消费 吗？").arg(line.goodName), MessageKind::Confirmation) == Answer::No)
        return;
    // Only a line that was never stored gives its item back to the catalogue list.
    if (!line.stored()) {
        // The item goes back to the catalogue with its current stock.
        m_catalogue->appendRecord({{"F_code", line.goodCode},
                                   {"F_name", line.goodName},
                                   {"F_unit", line.unit},
                                   {"F_price1", line.price},
                                   {"F_amount", DmShow::ValueOr(Catalogue::stock(line.goodCode), 0.0)}});
        DBGridEh1->refresh();
    }
    m_lines->removeLine(row);
    DBGridEh2->refresh();
}

void TfrmAddXiaoFeiEdit::giveAway()
{
    const int row = currentLineRow();
    if (row < 0) {
        ShowMess(QStringLiteral("此表为空，没有项目可以赠送！"), MessageKind::Error);
        return;
    }
    // The confirmation names the line's item and the table shown in the header.
    const QString question = QStringLiteral("真的要删除转赠项目名称 \"%1\"的给餐桌\"%2\"吗？")
                                 .arg(m_lines->line(row).goodName, edtCZcode->text().trimmed());
    if (ShowMess(question, MessageKind::Confirmation) == Answer::No)
        return;
    m_lines->giveAway(row);
    DBGridEh2->refresh();
}

void TfrmAddXiaoFeiEdit::annotate()
{
    const int row = currentLineRow();
    if (row < 0)
        return;
    QString note = m_lines->line(row).memo1;
    // A note that is empty or only spaces is not stored, so an existing note cannot be cleared
    // here.
    if (TdlgXMmem::edit(this, m_lines->line(row).goodName, &note) && !note.trimmed().isEmpty())
        m_lines->setNote(row, note);
}

// Moves a stored line to an order chosen in TDlgXMzhuanT, writing to the database at once; a line
// that was never saved has to be saved first.
void TfrmAddXiaoFeiEdit::moveLine()
{
    if (m_busy)
        return;
    const int row = currentLineRow();
    if (row < 0) {
        ShowMess(QStringLiteral("此表为空，没有项目可以转桌！"), MessageKind::Error);
        return;
    }
    const OrderLine line = m_lines->line(row);
    if (!line.stored()) {
        ShowMess(QStringLiteral("项目名称\"%1\"未保存，不可以转桌！").arg(line.goodName), MessageKind::Information);
        return;
    }
    Order target;
    if (!TDlgXMzhuanT::choose(this, m_order, &target))
        return;
    // Set for the move and its messages so that reject(), save() and a second move are ignored
    // meanwhile.
    m_busy = true;
    const Consumption::MoveResult moved = Consumption::moveLine(line, target.kdCode, Clock::now());
    const Consumption::MoveStatus status = moved.status;
    if (status == Consumption::MoveStatus::Moved) {
        // Set because the move is already written, so run() reports a change even if the dialog is
        // then cancelled.
        m_committed = true;
        m_lines->dropLine(row);
        DBGridEh2->refresh();
        ShowMess(QStringLiteral("项目\"%1\"转桌成功！").arg(line.goodName), MessageKind::Information);
    } else if (status == Consumption::MoveStatus::NotOpen) {
        ShowMess(TDlgXMzhuanT::notOpenText(target.kdCode), MessageKind::Information);
    } else {
        // A line moved meanwhile (LineGone) is refused as a failed save: nothing was written.
        DmShow::Report(moved.failure.ok ? SqlStatus::failure(QStringLiteral("the line is gone")) : moved.failure,
                   DmShow::kSaveFailed);
    }
    m_busy = false;
}

// Values for the bill report, under the same names offered to the designer; the header texts are
// trimmed.
QMap<QString, QString> TfrmAddXiaoFeiEdit::reportVariables() const
{
    return {{"sCurKHname", Login().CompanyName},
            {"sCZcode", edtCZcode->text().trimmed()},
            {"sKDcode", edtKDcode->text().trimmed()},
            {"sKHname", edtKHname->text().trimmed()},
            {"sKHphone", edtKHphone->text().trimmed()}};
}

// Re-entry guard around doSave(). The button is disabled during the save and enabled again
// afterwards, so a failed save can be retried.
bool TfrmAddXiaoFeiEdit::save()
{
    if (m_busy)
        return false;
    m_busy = true;
    bbSave->setEnabled(false);
    const bool saved = doSave();
    bbSave->setEnabled(true);
    m_busy = false;
    return saved;
}

// Posts any open grid edit so that it is part of the changes, then hands the order code and the
// changes to Consumption::save. An order that is no longer open, or a failed save, shows a message
// and leaves the dialog open with the changes still in place.
bool TfrmAddXiaoFeiEdit::doSave()
{
    m_delegate->post();
    const Consumption::SaveResult saved = Consumption::save(m_order.kdCode, m_lines->changes());
    if (saved.status == Consumption::SaveStatus::OrderNotOpen) {
        // Settled or emptied on another terminal meanwhile: its lines can no longer change.
        ShowMess(orderGoneText(m_order.kdCode), MessageKind::Information);
        return false;
    }
    if (!DmShow::Report(saved.failure, DmShow::kSaveFailed))
        return false;
    // The receipt shows what was stored; printing never fails the save.
    if (CheckBox1->isChecked() && m_lines->rowCount() > 0)
        PrintReportDirect("frXiaoFeiBill", m_lines, reportVariables());
    // The print choice is stored only when the save succeeds.
    ConfigIni::shared().writeBool("config", "bXFBprint", CheckBox1->isChecked());
    accept();
    return true;
}
