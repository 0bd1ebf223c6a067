#include "reference/goodset.h"
#include "data/likepattern.h"
#include "widgets/helperlib.h"
#include "widgets/toolicons.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "reference/goodedit.h"
#include "reference/goodjth.h"
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kKindsQuery =
    "select distinct F_name from t_code where f_name <> '' and F_type = 'goodtype' ";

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

TfrmGoodSet::TfrmGoodSet(QWidget* parent) : QDialog(parent), m_query(new QSqlQueryModel(this))
{
    setObjectName("frmGoodSet");
    setWindowTitle(QStringLiteral("商品服务档案管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 640);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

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
    sbDesign->setIcon(toolIcon(ToolIcon::ReportDesign));
    sbExport = commandButton(commands, cl, "sbExport", QStringLiteral("导出(&E)"), QStyle::SP_DialogSaveButton);
    root->addWidget(commands);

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
    root->addWidget(filter);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    auto col = [](const char* field, const QString& caption, int width, const QString& format = {}) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = caption;
        c.width = width;
        c.displayFormat = format;
        return c;
    };
    GridColumn code = col("F_code", QStringLiteral("编号"), 80);
    code.footerType = 1;
    code.footerValue = QStringLiteral("合  计");
    GridColumn amount = col("F_amount", QStringLiteral("库存数量"), 80, "0.##");
    amount.footerType = 2;
    DBGridEh1->setBuiltInColumns({code, col("F_name", QStringLiteral("名称"), 130),
                                  col("F_type", QStringLiteral("类别"), 90), col("F_spec", QStringLiteral("规格"), 80),
                                  col("F_unit", QStringLiteral("单位"), 60), col("F_address", QStringLiteral("产地"), 100),
                                  col("F_price1", QStringLiteral("预售单价"), 90, ",0.00##"),
                                  col("F_price2", QStringLiteral("进货单价"), 90, ",0.00##"), amount,
                                  col("F_rate", QStringLiteral("最低折扣"), 70, "0.##"),
                                  col("F_mem", QStringLiteral("备注"), 150)});
    DBGridEh1->setSourceModel(m_query);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(DBGridEh1, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setObjectName(QString("panel%1").arg(i));
        status->addWidget(m_panels[i], i == 1 ? 2 : 1);
    }
    m_panels[0]->setText(QStringLiteral("F2 添加  F3 修改  F4 删除  F5 进退货  F8 查询"));
    root->addWidget(status);

    connect(sbFind, &QPushButton::clicked, this, &TfrmGoodSet::sbFindClick);
    connect(sbAddGood, &QToolButton::clicked, this, &TfrmGoodSet::sbAddGoodClick);
    connect(sbEditGood, &QToolButton::clicked, this, &TfrmGoodSet::sbEditGoodClick);
    connect(sbDelGood, &QToolButton::clicked, this, &TfrmGoodSet::sbDelGoodClick);
    connect(sbDepotGood, &QToolButton::clicked, this, &TfrmGoodSet::sbDepotGoodClick);
    connect(sbPrint, &QToolButton::clicked, this, &TfrmGoodSet::sbPrintClick);
    connect(sbDesign, &QToolButton::clicked, this, &TfrmGoodSet::sbDesignClick);
    connect(sbExport, &QToolButton::clicked, this, &TfrmGoodSet::sbExportClick);
    connect(edtQryCode, &QLineEdit::textChanged, this, [this] { runQuery(); });
    connect(DBGridEh1, &DataGrid::recordActivated, this, [this] { sbEditGoodClick(); });
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, &TfrmGoodSet::gridMenu);

    // The kinds are re-read each time the filter is entered.
    Dm::RefillComboOnFocus(cbbType, kKindsQuery);
    // The screen sees its keys before its controls do.
    qApp->installEventFilter(this);
}

void TfrmGoodSet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_layoutLoaded)
        return;
    m_layoutLoaded = true;
    runQuery();
    LoadGridLayout(DBGridEh1, "goodsetlist");
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

QString TfrmGoodSet::panelText(int panel) const { return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString(); }

bool TfrmGoodSet::runQuery()
{
    const QVariant currentId = DBGridEh1->value("F_ID");
    const int currentRow = DBGridEh1->currentRecord();
    QString sql = "select * from T_goods where (1=1) ";
    QVariantList params;
    const QString kind = cbbType->currentText().trimmed();
    if (!kind.isEmpty()) {
        sql += QString("and F_type Like ?") + Like::kEscape;
        params << Like::prefix(kind);
    }
    const QString text = edtQryCode->text().trimmed();
    if (!text.isEmpty()) {
        sql += QString("and (F_code Like ?%1or F_name Like ?%1or F_address Like ?%1) ").arg(Like::kEscape);
        const QString pattern = Like::contains(text);
        params << pattern << pattern << pattern;
    }
    sql += "order by F_code";
    const bool ok = Dm::OpenQuery(m_query, sql, params);
    int row = -1;
    for (int r = 0; currentId.isValid() && r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_ID") == currentId) {
            row = r;
            break;
        }
    if (row < 0 && DBGridEh1->recordCount() > 0)
        row = qBound(0, currentRow, DBGridEh1->recordCount() - 1);
    DBGridEh1->setCurrentRecord(row);
    DBGridEh1->refresh();
    showRecordCount();
    return ok;
}

void TfrmGoodSet::locateCode(const QString& code)
{
    for (int r = 0; r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_code").toString() == code) {
            DBGridEh1->setCurrentRecord(r);
            return;
        }
    if (DBGridEh1->recordCount() > 0 && DBGridEh1->currentRecord() < 0)
        DBGridEh1->setCurrentRecord(0);
}

void TfrmGoodSet::showRecordCount()
{
    m_panels[2]->setText(QStringLiteral("记录数：%1").arg(DBGridEh1->recordCount()));
}

void TfrmGoodSet::sbFindClick() { runQuery(); }

void TfrmGoodSet::sbAddGoodClick()
{
    TfrmGoodEdit dlg(this, TfrmGoodEdit::AddMode);
    DispFormPos(&dlg, FormPlacement::ScreenCentre);
    dlg.exec();
}

void TfrmGoodSet::sbEditGoodClick()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    TfrmGoodEdit dlg(this, TfrmGoodEdit::EditMode);
    DispFormPos(&dlg, FormPlacement::ScreenCentre);
    dlg.exec();
}

void TfrmGoodSet::sbDelGoodClick()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return;
    const QString name = DBGridEh1->value("F_name").toString();
    if (ShowMess(QStringLiteral("真的要删除当前商品服务 \"%1\" 吗？").arg(name), MessageKind::Confirmation) == Answer::No)
        return;
    if (Dm::DeleteById("t_goods", DBGridEh1->value("F_ID").toInt()))
        runQuery();
}

void TfrmGoodSet::sbDepotGoodClick()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0) {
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

void TfrmGoodSet::sbPrintClick() { PrintReport("frGoodList", m_query); }

void TfrmGoodSet::sbDesignClick() { DesignReport("frGoodList", m_query); }

void TfrmGoodSet::sbExportClick() { ExportToExcel(DBGridEh1, QStringLiteral("商品资料统计列表"), true); }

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
        if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessageKind::Confirmation) == Answer::Yes)
            SaveGridLayout(DBGridEh1, "goodsetlist");
    });
    menu.exec(DBGridEh1->viewport()->mapToGlobal(pos));
}

bool TfrmGoodSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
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
        return QDialog::eventFilter(watched, event);
    }
    if (button->isEnabled())
        button->click();
    return true;
}

void OpenGoodSet(QWidget* parent)
{
    auto* w = new TfrmGoodSet(parent);
    DispFormPos(w, FormPlacement::Large);
    w->exec();
    delete w;
}
