/*
 * Set-up screen for halls and their tables, in which the hall grid drives the table grid. Every
 * change of current hall reopens the table list for that hall and updates the record counts in the
 * status bar. The buttons, activating a row, and the Ctrl+A, Ctrl+E and Delete shortcuts open
 * TfrmFangTaiEdit or TfrmFangTaiEdit1; these read the current rows of both grids and call back
 * openHalls and locateTable after saving. m_active records the grid that last took focus, and the
 * shortcuts act on halls or on tables according to it. Deletes ask first, then reload with the
 * selection kept near its old place.
 */
#include "reference/fangtaiset.h"
#include "data/session.h"
#include "data/tablestate.h"
#include "reference/fangtaiedit.h"
#include "reference/fangtaiedit1.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/liststatusbar.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The table state shown as its word.
class StatusWordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Blank cells stay blank; a number gives its state word, and any other text asks
    // TableState::word for -1.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        bool ok = false;
        const int code = value.toString().trimmed().toInt(&ok);
        if (value.toString().trimmed().isEmpty())
            return {};
        return TableState::word(ok ? code : -1);
    }
};

// Shared look of the six list buttons: none is auto-default, so none becomes the dialog's default
// button on focus, and each is at least 80 pixels wide.
QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    return b;
}

// A titled box in which the grid takes all spare width and the buttons are stacked at the top of a
// column on its right.
QGroupBox* listBox(const QString& title, DataGrid* grid, QList<QPushButton*> buttons, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    row->addWidget(grid, 1);
    auto* col = new QVBoxLayout;
    for (QPushButton* b : buttons)
        col->addWidget(b);
    col->addStretch(1);
    row->addLayout(col);
    return box;
}
}

TfrmFangTaiSet::TfrmFangTaiSet(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmFangTaiSet");
    setWindowTitle(QStringLiteral("房台信息设置"));
    resize(780, 580);

    qryHalls = new QSqlQueryModel(this);
    qryTables = new QSqlQueryModel(this);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns({
        {"F_name", QStringLiteral("名称"), 140, true, true, {}, QStringLiteral("合  计"), 1, 0},
        {"F_num", QStringLiteral("容纳人数"), 80, true, true, {}, {}, 2, 2},
        {"F_mem", QStringLiteral("备注"), 200, true, true, {}, {}, 0, 0},
    });
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setBuiltInColumns({
        {"F_CTname", QStringLiteral("餐厅"), 110, true, true, {}, QStringLiteral("合  计"), 1, 0},
        {"F_CZcode", QStringLiteral("餐桌编号"), 80, true, true, {}, {}, 0, 1},
        {"F_num", QStringLiteral("容纳人数"), 80, true, true, {}, {}, 2, 2},
        {"F_price", QStringLiteral("最低消费"), 90, true, true, "0.00##", {}, 2, 2},
        {"F_mem", QStringLiteral("备注"), 160, true, true, {}, {}, 0, 0},
        {"F_status", QStringLiteral("状态"), 60, true, true, {}, {}, 0, 1},
    });

    bbAddCT = button("bbAddCT", QStringLiteral("新增"), this);
    bbEditCT = button("bbEditCT", QStringLiteral("修改"), this);
    bbDelCT = button("bbDelCT", QStringLiteral("删除"), this);
    bbAddCZ = button("bbAddCZ", QStringLiteral("新增"), this);
    bbEditCZ = button("bbEditCZ", QStringLiteral("修改"), this);
    bbDelCZ = button("bbDelCZ", QStringLiteral("删除"), this);

    // Two count panels, which showCounts fills, and a permanent panel holding the company name.
    StatusBar1 = new ListStatusBar({{.minWidth = 150},
                                    {.minWidth = 150},
                                    {.minWidth = 150, .text = Login().CompanyName + QStringLiteral("  "), .permanent = true}},
                                   this);

    auto* main = new QVBoxLayout(this);
    // The hall box and the table box share the height in the ratio 2:3.
    main->addWidget(listBox(QStringLiteral("餐厅设置"), DBGridEh1, {bbAddCT, bbEditCT, bbDelCT}, this), 2);
    main->addWidget(listBox(QStringLiteral("餐桌设置"), DBGridEh2, {bbAddCZ, bbEditCZ, bbDelCZ}, this), 3);
    main->addWidget(StatusBar1);

    connect(bbAddCT, &QPushButton::clicked, this, &TfrmFangTaiSet::addHall);
    connect(bbEditCT, &QPushButton::clicked, this, &TfrmFangTaiSet::editHall);
    connect(bbDelCT, &QPushButton::clicked, this, &TfrmFangTaiSet::deleteHall);
    connect(bbAddCZ, &QPushButton::clicked, this, &TfrmFangTaiSet::addTable);
    connect(bbEditCZ, &QPushButton::clicked, this, &TfrmFangTaiSet::editTable);
    connect(bbDelCZ, &QPushButton::clicked, this, &TfrmFangTaiSet::deleteTable);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TfrmFangTaiSet::editHall);
    connect(DBGridEh2, &DataGrid::recordActivated, this, &TfrmFangTaiSet::editTable);
    // A change of current hall reloads that hall's tables; openHalls blocks this signal while it
    // refills the halls.
    connect(DBGridEh1, &DataGrid::recordChanged, this, [this] { openTables(); });

    // Shortcuts act on halls until the table grid takes focus.
    m_active = DBGridEh1;
    DBGridEh1->installEventFilter(this);
    DBGridEh2->installEventFilter(this);
    // Each shortcut holds one hall member function and one table member function and picks between
    // them by m_active when fired, so Delete on the table grid deletes a table, not a hall.
    auto key = [this](const QKeySequence& seq, void (TfrmFangTaiSet::*hall)(), void (TfrmFangTaiSet::*table)()) {
        auto* s = new QShortcut(seq, this);
        connect(s, &QShortcut::activated, this, [this, hall, table] { (this->*(m_active == DBGridEh2 ? table : hall))(); });
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmFangTaiSet::addHall, &TfrmFangTaiSet::addTable);
    key(QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmFangTaiSet::editHall, &TfrmFangTaiSet::editTable);
    key(QKeySequence(Qt::Key_Delete), &TfrmFangTaiSet::deleteHall, &TfrmFangTaiSet::deleteTable);

    DmShow::Report(Halls::openList(qryHalls), DmShow::kOpenFailed);
    DBGridEh1->setSourceModel(qryHalls);
    // The tables are opened first for an empty hall name; the real list for the first hall is
    // opened at the end of the constructor.
    DmShow::Report(DiningTables::openForHall(qryTables, QString()), DmShow::kOpenFailed);
    DBGridEh2->setSourceModel(qryTables);
    // The lists open with their own columns; stored layouts are only written ("保存当前设置").
    DBGridEh1->setLayoutName("fangtaiset1");
    DBGridEh2->setLayoutName("fangtaiset2");
    // the state column shows words wherever the layout puts it
    if (const int statusCol = DBGridEh2->columnIndex("F_status"); statusCol >= 0)
        DBGridEh2->setItemDelegateForColumn(statusCol, new StatusWordDelegate(DBGridEh2));
    // Selects the first hall and opens its tables explicitly, whether or not this selection fires
    // recordChanged.
    DBGridEh1->setCurrentRecord(0);
    openTables();
}

bool TfrmFangTaiSet::eventFilter(QObject* watched, QEvent* e)
{
    // Only focus entering one of the grids changes m_active; focus on a button leaves it on the
    // last grid.
    if (e->type() == QEvent::FocusIn && (watched == DBGridEh1 || watched == DBGridEh2))
        m_active = static_cast<DataGrid*>(watched);
    return QDialog::eventFilter(watched, e);
}

QString TfrmFangTaiSet::currentHallName() const { return DBGridEh1->value("F_name").toString(); }

void TfrmFangTaiSet::openHalls(const QString& hallName, int fallbackRow)
{
    {
        // Signals are blocked during the refill, so the hall grid's row changes do not reload the
        // tables; they are reloaded once at the end.
        const QSignalBlocker block(DBGridEh1);
        DmShow::Report(Halls::openList(qryHalls), DmShow::kOpenFailed);
    }
    // Without the hall, the row at the same place (or the last one); an empty list has none.
    const int last = DBGridEh1->recordCount() - 1;
    if (!locateHall(hallName) && last >= 0)
        DBGridEh1->setCurrentRecord(qBound(0, fallbackRow, last));
    openTables();
}

void TfrmFangTaiSet::openTables(const QString& code)
{
    // Only the current hall's tables are loaded; the given code is selected, or else the first
    // row.
    DmShow::Report(DiningTables::openForHall(qryTables, currentHallName()), DmShow::kOpenFailed);
    if (!locateTable(code))
        DBGridEh2->setCurrentRecord(0);
    showCounts();
}

bool TfrmFangTaiSet::locateHall(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Linear, case-insensitive search in which the first matching name wins; an empty name never
    // matches.
    for (int r = 0; r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_name").toString().compare(name, Qt::CaseInsensitive) == 0) {
            DBGridEh1->setCurrentRecord(r);
            return true;
        }
    return false;
}

bool TfrmFangTaiSet::locateTable(const QString& code)
{
    if (code.isEmpty())
        return false;
    for (int r = 0; r < DBGridEh2->recordCount(); ++r)
        if (DBGridEh2->value(r, "F_CZcode").toString().compare(code, Qt::CaseInsensitive) == 0) {
            DBGridEh2->setCurrentRecord(r);
            return true;
        }
    return false;
}

void TfrmFangTaiSet::showCounts()
{
    // Recomputed from both grids after every table reload.
    StatusBar1->setText(0, QStringLiteral("餐厅记录数：%1").arg(DBGridEh1->recordCount()));
    StatusBar1->setText(1, QStringLiteral("餐桌记录数：%1").arg(DBGridEh2->recordCount()));
}

void TfrmFangTaiSet::addHall()
{
    TfrmFangTaiEdit dlg(this, TfrmFangTaiEdit::AddMode);
    dlg.exec();
}

void TfrmFangTaiSet::editHall()
{
    // Editing warns when the list is empty, while deleting below just returns.
    if (DBGridEh1->recordCount() == 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    TfrmFangTaiEdit dlg(this, TfrmFangTaiEdit::EditMode);
    dlg.exec();
}

void TfrmFangTaiSet::deleteHall()
{
    if (DBGridEh1->recordCount() == 0)
        return;
    const QString name = currentHallName();
    if (ShowMess(QStringLiteral("真的要删除当前餐厅名称为 \"%1\" 的记录吗？").arg(name), MessageKind::Confirmation)
        == Answer::No)
        return;
    // The row is kept before deleting so the list reopens at the same place: deleting row 2 of 3
    // leaves 2 halls, and row 1, the new last one, is selected.
    const int row = DBGridEh1->currentRecord();
    if (DmShow::Report(Halls::remove(DBGridEh1->value("F_ID").toInt()), DmShow::kDeleteFailed))
        openHalls({}, row);
}

void TfrmFangTaiSet::addTable()
{
    TfrmFangTaiEdit1 dlg(this, TfrmFangTaiEdit1::AddMode);
    dlg.exec();
}

void TfrmFangTaiSet::editTable()
{
    if (DBGridEh2->recordCount() == 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    TfrmFangTaiEdit1 dlg(this, TfrmFangTaiEdit1::EditMode);
    dlg.exec();
}

void TfrmFangTaiSet::deleteTable()
{
    if (DBGridEh2->recordCount() == 0)
        return;
    const QString code = DBGridEh2->value("F_CZcode").toString();
    if (ShowMess(QStringLiteral("真的要删除餐桌编号为 \"%1\" 的餐桌吗？").arg(code), MessageKind::Confirmation)
        == Answer::No)
        return;
    // Id, hall and row are read before the delete, while the grid still shows the table.
    const int id = DBGridEh2->value("F_ID").toInt();
    const QString hall = DBGridEh2->value("F_CTname").toString();
    const int row = DBGridEh2->currentRecord();
    if (!DmShow::Report(DiningTables::remove(id, hall), DmShow::kDeleteFailed))
        return;
    // The hall list is reloaded too, keeping the current hall by name or position, which reloads
    // its tables; the old table row is then selected again, limited to the new last row.
    openHalls(currentHallName(), DBGridEh1->currentRecord());
    DBGridEh2->setCurrentRecord(qMin(row, DBGridEh2->recordCount() - 1));
}

void OpenFangTaiSet(QWidget* parent)
{
    // Deleted right after exec returns, so the screen exists only for its modal run.
    auto* form = new TfrmFangTaiSet(parent);
    DispFormPos(form, FormPlacement::OverMainWindow);
    form->exec();
    delete form;
}
