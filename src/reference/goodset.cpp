/*
 * Shows the item catalogue as a ListScreen with a command bar, a filter bar and a grid whose
 * columns come from screenSpec. Catalogue::openList fills the grid from the kind filter and the
 * search text, and the grid is queried again when the search text changes or Find is pressed.
 * Adding and editing run TfrmGoodEdit with this screen as its record cursor. Stock bookings run
 * TDLGgoodJTH on the current row, and deletion asks for confirmation by item name before
 * Catalogue::remove. Function keys, the context menu and the buttons all lead to the same
 * handlers.
 */
#include "reference/goodset.h"
#include "output/listreports.h"
#include "reference/goodedit.h"
#include "reference/goodjth.h"
#include "reference/services/catalogue.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/toolicons.h"
#include "widgets/windowhelpers.h"
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
// Describes the list: its columns, the footers on the code and stock columns, the report, the
// export sheet and the status panels.
ListScreenSpec screenSpec()
{
    auto col = [](const char* field, const QString& caption, int width, const QString& format = {}) {
        return GridColumn::make(field, caption, width, format);
    };
    GridColumn code = col("F_code", QStringLiteral("编号"), 80);
    code.footerType = 1;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = col("F_amount", QStringLiteral("库存数量"), 80, "0.##");
    amount.footerType = 2;
    ListScreenSpec s;
    s.objectName = "frmGoodSet";
    s.caption = QStringLiteral("商品服务档案管理");
    s.size = QSize(1000, 640);
    s.columns = {code, col("F_name", QStringLiteral("名称"), 130),
                 col("F_type", QStringLiteral("类别"), 90), col("F_spec", QStringLiteral("规格"), 80),
                 col("F_unit", QStringLiteral("单位"), 60), col("F_address", QStringLiteral("产地"), 100),
                 col("F_price1", QStringLiteral("预售单价"), 90, ",0.00##"),
                 col("F_price2", QStringLiteral("进货单价"), 90, ",0.00##"), amount,
                 col("F_rate", QStringLiteral("最低折扣"), 70, "0.##"),
                 col("F_mem", QStringLiteral("备注"), 150)};
    // gridMenu saves the layout under this same name, so the two must be changed together.
    s.layoutName = "goodsetlist";
    s.reports = {{QString(), "frGoodList"}};
    s.exportSheet = QStringLiteral("商品资料统计列表");
    // The first panel holds the key help; showRecordCount writes the row count to panel 2.
    s.panels = {{0, 1, QStringLiteral("F2 添加  F3 修改  F4 删除  F5 进退货  F8 查询")}, {0, 2}, {0, 1}};
    s.reopen = ListReopen::SameRecord;
    s.enter = ListEnter::Own;
    s.spacing = 0;
    return s;
}

// Creates a text-beside-icon button and appends it to the bar's layout, so the order of the calls
// below sets the order of the buttons.
QToolButton* commandButton(QWidget* parent, QLayout* layout, const QString& name, const QString& text,
                           QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumHeight(30);
    layout->addWidget(b);
    return b;
}
}

TfrmGoodSet::TfrmGoodSet(QWidget* parent) : ListScreen(screenSpec(), parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // Command bar
    auto* commands = new QFrame(this);
    commands->setObjectName("pnlCommands");
    commands->setFrameShape(QFrame::StyledPanel);
    auto* cl = new QHBoxLayout(commands);
    cl->setContentsMargins(10, 4, 10, 4);
    auto* title = new QLabel(QStringLiteral("菜品服务管理"), commands);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    tf.setBold(true);
    title->setFont(tf);
    cl->addWidget(title);
    cl->addStretch(1);
    sbDepotGood = commandButton(commands, cl, "sbDepotGood", QStringLiteral("进退货(F5)"), QStyle::SP_ArrowDown);
    sbAddGood = commandButton(commands, cl, "sbAddGood", QStringLiteral("添加(F2)"), QStyle::SP_FileIcon);
    sbEditGood = commandButton(commands, cl, "sbEditGood", QStringLiteral("修改(F3)"), QStyle::SP_FileDialogDetailedView);
    sbDelGood = commandButton(commands, cl, "sbDelGood", QStringLiteral("删除(F4)"), QStyle::SP_TrashIcon);
    sbPrint = commandButton(commands, cl, "sbPrint", QStringLiteral("打印(&P)"), QStyle::SP_FileDialogContentsView);
    sbDesign = commandButton(commands, cl, "sbDesign", QStringLiteral("设置(&S)"), QStyle::SP_FileDialogInfoView);
    // The design button keeps its standard icon only until this line replaces it.
    sbDesign->setIcon(toolIcon(ToolIcon::ReportDesign));
    sbExport = commandButton(commands, cl, "sbExport", QStringLiteral("导出(&E)"), QStyle::SP_DialogSaveButton);
    addPanel(commands);

    // Filter bar
    auto* filter = new QWidget(this);
    filter->setObjectName("pnlFilter");
    auto* fl = new QHBoxLayout(filter);
    fl->setContentsMargins(10, 6, 10, 6);
    fl->addWidget(new QLabel(QStringLiteral("按类别过滤："), filter));
    cbbType = new QComboBox(filter);
    cbbType->setObjectName("cbbType");
    cbbType->setEditable(true);
    cbbType->setInsertPolicy(QComboBox::NoInsert);
    cbbType->setMinimumWidth(140);
    fl->addWidget(cbbType);
    fl->addSpacing(16);
    fl->addWidget(new QLabel(QStringLiteral("请输入菜品的编号、名称或产地："), filter));
    edtQryCode = new QLineEdit(filter);
    edtQryCode->setObjectName("edtQryCode");
    edtQryCode->setMinimumWidth(200);
    fl->addWidget(edtQryCode);
    sbFind = new QPushButton(QStringLiteral("查询(F8)"), filter);
    sbFind->setObjectName("sbFind");
    sbFind->setAutoDefault(false);
    fl->addWidget(sbFind);
    fl->addStretch(1);
    addPanel(filter);

    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectListReports(this, sbPrint, sbDesign, sbExport);
    connect(sbFind, &QPushButton::clicked, this, &TfrmGoodSet::sbFindClick);
    connect(sbAddGood, &QToolButton::clicked, this, &TfrmGoodSet::sbAddGoodClick);
    connect(sbEditGood, &QToolButton::clicked, this, &TfrmGoodSet::sbEditGoodClick);
    connect(sbDelGood, &QToolButton::clicked, this, &TfrmGoodSet::sbDelGoodClick);
    connect(sbDepotGood, &QToolButton::clicked, this, &TfrmGoodSet::sbDepotGoodClick);
    // Typing in the search box requeries at once; a changed kind filter takes effect at the next
    // query.
    connect(edtQryCode, &QLineEdit::textChanged, this, [this] { runQuery(); });
    // Activating a row opens it for editing.
    connect(DBGridEh1, &DataGrid::recordActivated, this, [this] { sbEditGoodClick(); });
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, &TfrmGoodSet::gridMenu);

    // The kinds are re-read each time the filter is entered.
    DmShow::RefillComboOnFocus(cbbType, Catalogue::kinds, DmShow::kDbFailed);
}

// Both filter texts are passed to openList as typed, without trimming.
SqlStatus TfrmGoodSet::fillList(QSqlQueryModel* model)
{
    return Catalogue::openList(model, cbbType->currentText(), edtQryCode->text());
}

// When the code is not found but the grid has rows and no current row, the first row becomes
// current. For example, after a requery that dropped the item, the list still has a selection.
void TfrmGoodSet::locateCode(const QString& code)
{
    if (!locate("F_code", code) && DBGridEh1->recordCount() > 0 && DBGridEh1->currentRecord() < 0)
        DBGridEh1->setCurrentRecord(0);
}

void TfrmGoodSet::showRecordCount()
{
    statusBar()->setText(2, QStringLiteral("记录数：%1").arg(DBGridEh1->recordCount()));
}

void TfrmGoodSet::runEditor(int mode)
{
    // The screen itself serves as the editor's record cursor, so the editor's navigator walks this
    // grid and a save reopens it. mode is cast to TfrmGoodEdit::Mode, where 0 is AddMode and 1 is
    // EditMode.
    TfrmGoodEdit dlg(this, TfrmGoodEdit::Mode(mode), this);
    DispFormPos(&dlg, FormPlacement::ScreenCentre);
    dlg.exec();
}

// Any answer other than No counts as consent.
bool TfrmGoodSet::confirmDelete()
{
    const QString name = DBGridEh1->value("F_name").toString();
    return ShowMess(QStringLiteral("真的要删除当前商品服务 \"%1\" 吗？").arg(name), MessageKind::Confirmation) != Answer::No;
}

// Removes the item by id and returns what DmShow::Report gives for the outcome, with the delete
// message on failure.
bool TfrmGoodSet::deleteCurrent(int id) { return DmShow::Report(Catalogue::remove(id), DmShow::kDeleteFailed); }

void TfrmGoodSet::sbFindClick() { runQuery(); }

void TfrmGoodSet::sbAddGoodClick() { newRecord(); }

void TfrmGoodSet::sbEditGoodClick() { editRecord(); }

void TfrmGoodSet::sbDelGoodClick() { deleteRecord(); }

// Refuses on an empty list and for items of the 服务类 kind, which cannot be stocked. Otherwise it
// opens the booking dialog over the main window, and the dialog reads the current row.
void TfrmGoodSet::sbDepotGoodClick()
{
    if (isEmpty()) {
        ShowMess(QStringLiteral("商品列表为空，请选择进货的商品！"), MessageKind::Error);
        return;
    }
    if (DBGridEh1->value("F_type").toString() == QStringLiteral("服务类")) {
        ShowMess(QStringLiteral("服务类商品不能进货！"), MessageKind::Information);
        return;
    }
    TDLGgoodJTH dlg(this);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    dlg.exec();
}

void TfrmGoodSet::sbPrintClick() { PrintListReport(this, "frGoodList"); }

void TfrmGoodSet::sbDesignClick() { DesignListReport(this, "frGoodList"); }

void TfrmGoodSet::sbExportClick() { ExportList(this); }

// Maps the request position from the grid's viewport to the screen; the menu runs modally and is
// destroyed when the function returns.
void TfrmGoodSet::gridMenu(const QPoint& pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("商品进退货(F5)"), this, &TfrmGoodSet::sbDepotGoodClick);
    menu.addSeparator();
    menu.addAction(QStringLiteral("添加商品(F2)"), this, &TfrmGoodSet::sbAddGoodClick);
    menu.addAction(QStringLiteral("修改商品(F3)"), this, &TfrmGoodSet::sbEditGoodClick);
    menu.addAction(QStringLiteral("删除商品(F4)"), this, &TfrmGoodSet::sbDelGoodClick);
    menu.addSeparator();
    menu.addAction(QStringLiteral("显示字段列表"), this, [this] { ChooseGridColumns(DBGridEh1); });
    menu.addAction(QStringLiteral("保存当前设置"), this, [this] {
        // Only an explicit Yes saves the current columns under the list's layout name.
        if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessageKind::Confirmation) == Answer::Yes)
            SaveGridLayout(DBGridEh1, "goodsetlist");
    });
    menu.exec(DBGridEh1->viewport()->mapToGlobal(pos));
}

// Only unmodified keys are handled, and keypad keys count as unmodified. An F-key is consumed even
// when its button is disabled, and then nothing happens. Escape asks before closing and is
// consumed either way. Any other key returns false and goes to the default handling.
bool TfrmGoodSet::handleKey(QKeyEvent* key)
{
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    QAbstractButton* button = nullptr;
    switch (key->key()) {
    case Qt::Key_F2:
        button = sbAddGood;
        break;
    case Qt::Key_F3:
        button = sbEditGood;
        break;
    case Qt::Key_F4:
        button = sbDelGood;
        break;
    case Qt::Key_F5:
        button = sbDepotGood;
        break;
    case Qt::Key_F8:
        button = sbFind;
        break;
    case Qt::Key_Escape:
        if (ShowMess(QStringLiteral("真的要退 \"%1\" 操作界面吗？").arg(windowTitle()), MessageKind::Confirmation) == Answer::Yes)
            close();
        return true;
    default:
        return false;
    }
    if (button->isEnabled())
        button->click();
    return true;
}

// Runs the screen modally and deletes it once it closes.
void OpenGoodSet(QWidget* parent)
{
    auto* w = new TfrmGoodSet(parent);
    DispFormPos(w, FormPlacement::Large);
    w->exec();
    delete w;
}
