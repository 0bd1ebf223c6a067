#include "frontdesk/frontlistscreen.h"
#include "widgets/helperlib.h"
#include "data/clock.h"
#include "data/codes.h"
#include "widgets/dataservices.h"
#include "widgets/datecheckedit.h"
#include "widgets/dialogbuttons.h"
#include "widgets/listkeys.h"
#include "output/gridexport.h"
#include "data/likepattern.h"
#include "widgets/radiogroup.h"
#include "output/reportlayer.h"
#include "data/session.h"
#include "widgets/sidelist.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

FrontListScreen::FrontListScreen(const FrontListSpec& spec, QWidget* parent) : QDialog(parent), m_spec(spec)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    resize(1000, 600);

    QToolBar* bar = ListToolBar(this, "tbexport",
                                {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbset, tbexport, tbExit});

    auto variables = [this] {
        return ReportVariables{{"memoDate", Dm::DateRangeText(dtpFrom, dtpTo, QString())},
                               {"sCurKHname", Login().CompanyName}};
    };
    connect(tbNew, &QToolButton::clicked, this, &FrontListScreen::newRecord);
    connect(tbEdit, &QToolButton::clicked, this, &FrontListScreen::editRecord);
    connect(tbDel, &QToolButton::clicked, this, &FrontListScreen::deleteRecord);
    connect(tbPrint, &QToolButton::clicked, this, [this, variables] { PrintReport(m_spec.reportName, m_model, variables()); });
    connect(tbset, &QToolButton::clicked, this, [this] { DesignReport(m_spec.reportName, m_model); });
    connect(tbexport, &QToolButton::clicked, this, [this] { ExportToExcel(DBGridEh1, m_spec.exportSheet, true); });
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);

    // Filter panel: the dates, the search and the state.
    dtpFrom = new DateCheckEdit(this, true);
    dtpFrom->setObjectName("dtpFrom");
    dtpTo = new DateCheckEdit(this, true);
    dtpTo->setObjectName("dtpTo");
    const QDate today = Clock::today();
    dtpFrom->setDateTime(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0, 1)));
    dtpTo->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    for (DateCheckEdit* d : {dtpFrom, dtpTo})
        d->setMinimumWidth(190);
    sbList = new QToolButton(this);
    sbList->setObjectName("sbList");
    sbList->setText(QStringLiteral("列表"));
    sbList->setToolTip(QStringLiteral("显示或隐藏左侧列表"));
    sbList->setCheckable(true);
    sbList->setChecked(true);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    for (const auto& [caption, field] : spec.searchTypes)
        ComboBox1->addItem(caption, field);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(100);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setMinimumWidth(150);
    bbQuery = new QPushButton(QStringLiteral("查询"), this);
    bbQuery->setObjectName("bbQuery");
    bbQuery->setAutoDefault(false);

    auto* filters = new QHBoxLayout;
    filters->setContentsMargins(6, 2, 6, 2);
    filters->addWidget(sbList);
    filters->addWidget(new QLabel(QStringLiteral("日期：自"), this));
    filters->addWidget(dtpFrom);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(dtpTo);
    filters->addSpacing(10);
    filters->addWidget(new QLabel(QStringLiteral("查询类型："), this));
    filters->addWidget(ComboBox1);
    filters->addWidget(new QLabel(QStringLiteral("查询内容："), this));
    filters->addWidget(Edit1, 1);
    filters->addWidget(bbQuery);

    auto* filterBox = new QWidget(this);
    filterBox->setObjectName("Panel1");
    auto* filterRows = new QVBoxLayout(filterBox);
    filterRows->setContentsMargins(0, 0, 0, 0);
    filterRows->setSpacing(2);
    filterRows->addLayout(filters);
    if (spec.stateRadio) {
        rgStatus = new RadioGroup(QString(),
                                  {QStringLiteral("全  部"), QStringLiteral("已预订"), QStringLiteral("已入坐"),
                                   QStringLiteral("已取消"), QStringLiteral("已过期")},
                                  5, this);
        rgStatus->setName("rgStatus");
        rgStatus->setItemIndex(0);
        rgStatus->setFlat(true);
        auto* stateRow = new QHBoxLayout;
        stateRow->setContentsMargins(6, 0, 6, 0);
        stateRow->addWidget(new QLabel(QStringLiteral("状态："), this));
        stateRow->addWidget(rgStatus);
        stateRow->addStretch();
        filterRows->addLayout(stateRow);
        connect(rgStatus, &RadioGroup::clicked, this, &FrontListScreen::openList);
    }

    // Side list and grid.
    QList<SideList::Type> types;
    for (const auto& [caption, field] : spec.sideTypes) {
        // Table and column names come from the screen's description, never from input.
        // Each value once, in the order it first appeared.
        const QString sql = "select " + field + " as F_name from " + spec.table + " where (" + field + " <> '') group by "
            + field + " order by min(F_ID)";
        types << SideList::Type{caption, [sql] { return Sql::texts(sql); }, {}};
    }
    sideList = new SideList(types, true, this);
    m_model = new QSqlQueryModel(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns(spec.columns);
    DBGridEh1->setSourceModel(m_model);
    DBGridEh1->setLayoutName(spec.layoutName);
    DBGridEh1->setTitleSorting(true);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbEdit->isEnabled())
            editRecord();
    });
    ConnectListNavigation(DBGridEh1, listKeys());
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(4, 0, 4, 0);
    middle->addWidget(sideList);
    middle->addWidget(DBGridEh1, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    const int widths[4] = {80, 200, 140, 0};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    m_panels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(bar);
    lay->addWidget(filterBox);
    lay->addLayout(middle, 1);
    lay->addWidget(status);

    // Every filter change runs the query again.
    connect(sbList, &QToolButton::toggled, sideList, &QWidget::setVisible);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(Edit1, &QLineEdit::textChanged, this, &FrontListScreen::openList);
    connect(dtpFrom, &DateCheckEdit::changed, this, &FrontListScreen::openList);
    connect(dtpTo, &DateCheckEdit::changed, this, &FrontListScreen::openList);
    connect(bbQuery, &QPushButton::clicked, this, &FrontListScreen::openList);
    connect(sideList, &SideList::selectionChanged, this, [this] {
        if (m_opened)
            openList();
    });

    WatchScreenKeys(this, this);
    updateNavigation();
}

void FrontListScreen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_opened)
        return;
    m_panels[3]->setText(Login().CompanyName + "  ");
    LoadGridLayout(DBGridEh1, m_spec.layoutName);
    m_opened = true;
    sideList->refill(); // runs the query
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
    updateNavigation();
}

bool FrontListScreen::openList()
{
    QString sql = "select * from " + m_spec.table + " where (1=1) ";
    QVariantList params;
    // Stored times are "yyyy-MM-dd HH:mm:ss" texts: text order is time order.
    if (dtpFrom->isChecked()) {
        sql += "and " + m_spec.dateField + " >= ? ";
        params << dtpFrom->dateTime().toString("yyyy-MM-dd HH:mm:ss");
    }
    if (dtpTo->isChecked()) {
        sql += "and " + m_spec.dateField + " <= ? ";
        params << dtpTo->dateTime().toString("yyyy-MM-dd HH:mm:ss");
    }
    const QString text = Edit1->text().trimmed();
    if (ComboBox1->currentIndex() >= 0 && !text.isEmpty()) {
        sql += "and " + ComboBox1->currentData().toString() + " like ?" + Like::kEscape;
        params << Like::contains(text);
    }
    if (rgStatus && rgStatus->itemIndex() > 0) {
        sql += "and F_status = ? ";
        params << rgStatus->itemIndex();
    }
    const int side = sideList->typeIndex();
    if (!sideList->allSelected() && side >= 0 && side < m_spec.sideTypes.size()) {
        sql += "and " + m_spec.sideTypes[side].second + " = ? ";
        params << sideList->selectedValue();
    }
    sql += "order by F_ID";
    m_lastSql = sql;
    m_lastParams = params;
    const int row = DBGridEh1->currentRecord();
    const bool ok = Dm::OpenQuery(m_model, sql, params);
    if (!ok)
        m_model->clear();
    DBGridEh1->refresh();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qBound(0, row, DBGridEh1->recordCount() - 1));
    m_panels[2]->setText(QStringLiteral("记录数：") + QString::number(m_model->rowCount()));
    updateNavigation();
    return ok;
}

void FrontListScreen::reopenAtLast()
{
    openList();
    DBGridEh1->moveRecord(RecordStep::Last);
}

void FrontListScreen::reopenAt(int id)
{
    openList();
    for (int r = 0; r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_ID").toInt() == id) {
            DBGridEh1->setCurrentRecord(r);
            break;
        }
    updateNavigation();
}

int FrontListScreen::currentId() const
{
    return DBGridEh1->currentRecord() < 0 ? 0 : DBGridEh1->value("F_ID").toInt();
}

QString FrontListScreen::panelText(int panel) const { return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString(); }

void FrontListScreen::newRecord() { runEditor(EditorMode::New); }

void FrontListScreen::editRecord()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessageKind::Error);
        return;
    }
    runEditor(EditorMode::Edit);
}

void FrontListScreen::deleteRecord()
{
    if (DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return;
    if (ShowMess(deleteQuestion(), MessageKind::Confirmation) == Answer::No)
        return;
    if (Dm::DeleteById(m_spec.table, currentId()))
        openList();
}

ListKeyButtons FrontListScreen::listKeys() const
{
    return {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbExit};
}

void FrontListScreen::updateNavigation() { UpdateListNavigation(DBGridEh1, listKeys()); }

bool FrontListScreen::handleKey(QKeyEvent* e) { return HandleListKey(e, listKeys()); }

void FrontListScreen::nextColumn()
{
    // Enter in the grid moves to the next shown column, from the last back to the first.
    const QModelIndex cur = DBGridEh1->currentIndex();
    if (!cur.isValid())
        return;
    QHeaderView* h = DBGridEh1->horizontalHeader();
    int visual = h->visualIndex(cur.column());
    for (int step = 0; step < h->count(); ++step) {
        visual = (visual + 1) % h->count();
        const int logical = h->logicalIndex(visual);
        if (!DBGridEh1->isColumnHidden(logical)) {
            DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(cur.row(), logical));
            return;
        }
    }
}

bool FrontListScreen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Text fields (and the date boxes) keep the keys that edit text.
        if (!IsScreenKey(this, watched, key))
            return QDialog::eventFilter(watched, e);
        if (handleKey(key))
            return true;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (watched == DBGridEh1 || watched == DBGridEh1->viewport()) {
                nextColumn();
                return true;
            }
            if (!qobject_cast<QAbstractButton*>(watched) && !qobject_cast<QPlainTextEdit*>(watched)) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrontListScreen::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}
