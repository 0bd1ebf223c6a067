/*
 * Builds the list screen shared by the reservation and order lists from one FrontListSpec.
 * baseSpec turns the spec into the generic ListScreen settings; the constructor then adds the
 * filter panel (date range, search type and text, optional state radio) and connects the filters
 * to openList. fillList reads those controls and the side list into a FrontListFilter and leaves
 * the query to FrontLists::open. Deletion asks the subclass's question and removes the row through
 * its removeRecord.
 */
#include "frontdesk/frontlistscreen.h"
#include "data/clock.h"
#include "data/session.h"
#include "frontdesk/services/frontlists.h"
#include "output/listreports.h"
#include "widgets/dataservices.h"
#include "widgets/datecheckedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
ListScreenSpec baseSpec(const FrontListSpec& f)
{
    ListScreenSpec s;
    s.objectName = f.objectName;
    s.caption = f.caption;
    s.size = QSize(1000, 600);
    s.tools = StandardListTools("tbexport");
    s.columns = f.columns;
    s.layoutName = f.layoutName;
    s.reports = {{QString(), f.reportName}};
    s.exportSheet = f.exportSheet;
    s.searches = f.searchTypes;
    // Each side type captures its table and field by value, so the side list can fetch that
    // field's values through FrontLists::sideValues whenever it refreshes.
    for (const auto& [caption, field] : f.sideTypes)
        s.sides << SideList::Type{caption, [table = f.table, field] { return FrontLists::sideValues(table, field); }, {}};
    s.sideButton = QStringLiteral("列表");
    s.sideTip = QStringLiteral("显示或隐藏左侧列表");
    s.sideRefresh = true;
    s.panels = {{80}, {200}, {140}, {0, 1, QString(), true}};
    s.reopen = ListReopen::SameRow;
    s.enter = ListEnter::NextColumn;
    return s;
}
}

FrontListScreen::FrontListScreen(const FrontListSpec& spec, QWidget* parent)
    : ListScreen(baseSpec(spec), parent), m_spec(spec)
{
    ConnectListReports(this);
    DBGridEh1->setLayoutName(spec.layoutName);
    DBGridEh1->setTitleSorting(true);

    // Filter panel: the dates, the search and the state.
    dtpFrom = new DateCheckEdit(this, true);
    dtpFrom->setObjectName("dtpFrom");
    dtpTo = new DateCheckEdit(this, true);
    dtpTo->setObjectName("dtpTo");
    const QDate today = Clock::today();
    // The defaults cover the month so far: on the 15th, from the 1st at 00:00:01 to the 15th at
    // 23:59:59.
    dtpFrom->setDateTime(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0, 1)));
    dtpTo->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    for (DateCheckEdit* d : {dtpFrom, dtpTo})
        d->setMinimumWidth(190);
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

    auto* filterRows = new QVBoxLayout;
    filterRows->setContentsMargins(0, 0, 0, 0);
    filterRows->setSpacing(2);
    filterRows->addLayout(filters);
    if (spec.stateRadio) {
        // Five states in five columns. Index 0 means all, and the chosen index goes unchanged into
        // the filter's state.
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
        // The radio exists only when the spec asks for it; fillList uses state 0 while rgStatus is
        // null.
        connect(rgStatus, &RadioGroup::clicked, this, &FrontListScreen::openList);
    }
    auto* filterBox = new QWidget(this);
    filterBox->setObjectName("Panel1");
    filterBox->setLayout(filterRows);
    addPanel(filterBox);

    // Every filter change runs the query again.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    // Typing runs the query on every keystroke. Changing the search type clears the text, which
    // runs the query again only when there was text to clear.
    connect(Edit1, &QLineEdit::textChanged, this, &FrontListScreen::openList);
    connect(dtpFrom, &DateCheckEdit::changed, this, &FrontListScreen::openList);
    connect(dtpTo, &DateCheckEdit::changed, this, &FrontListScreen::openList);
    connect(bbQuery, &QPushButton::clicked, this, &FrontListScreen::openList);
}

void FrontListScreen::firstShown()
{
    // Status-bar panel 3 shows the company name, set before the base class's first-show work runs.
    statusBar()->setText(3, Login().CompanyName + "  ");
    ListScreen::firstShown();
}

SqlStatus FrontListScreen::fillList(QSqlQueryModel* model)
{
    FrontListFilter f;
    f.table = m_spec.table;
    f.dateField = m_spec.dateField;
    f.fromChecked = dtpFrom->isChecked();
    f.from = dtpFrom->dateTime();
    f.toChecked = dtpTo->isChecked();
    f.to = dtpTo->dateTime();
    // With no search type selected, the typed text is ignored entirely.
    if (ComboBox1->currentIndex() >= 0) {
        // The searched field comes from the combo item's data, not from its caption.
        f.searchField = ComboBox1->currentData().toString();
        f.text = Edit1->text();
    }
    f.state = rgStatus ? rgStatus->itemIndex() : 0;
    const int side = sideList->typeIndex();
    // The side filter applies only when a single value is chosen and the type index maps to a spec
    // entry; an out-of-range index lists without it.
    if (!sideList->allSelected() && side >= 0 && side < m_spec.sideTypes.size()) {
        f.sideField = m_spec.sideTypes[side].second;
        f.sideValue = sideList->selectedValue();
    }
    return FrontLists::open(model, f);
}

// Any answer but No counts as consent to delete.
bool FrontListScreen::confirmDelete() { return ShowMess(deleteQuestion(), MessageKind::Confirmation) != Answer::No; }

// A failed delete is reported with the standard delete-failure text; the return value tells the
// base whether the row went.
bool FrontListScreen::deleteCurrent(int id) { return DmShow::Report(removeRecord(id), DmShow::kDeleteFailed); }

QMap<QString, QString> FrontListScreen::reportVariables() const
{
    // Report header variables: the date range as the two boxes read it, and the company name.
    return {{"memoDate", DmShow::DateRangeText(dtpFrom, dtpTo, QString())}, {"sCurKHname", Login().CompanyName}};
}
