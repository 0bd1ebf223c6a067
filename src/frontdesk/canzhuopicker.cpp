/*
 * Builds a modal list picker from a CanZhuoPickerSpec: a hall box, one second filter of the kind
 * the spec names, a search box, and a read-only grid over a QSqlQueryModel. A subclass sets its
 * mode filters through modeFilters() and then calls openList, which runs the first query only when
 * the spec asks for it. runQuery copies those mode filters, adds the current box values, asks
 * PickerLists for the statement, keeps it for lastSql/lastParams and reopens the model. After the
 * dialog closes, chosen reads the current row's table code and hall, and fillPick lets a subclass
 * add its own fields.
 */
#include "frontdesk/canzhuopicker.h"
#include "widgets/dataservices.h"
#include "reference/services/employees.h"
#include "widgets/radiogroup.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

namespace {
// Buttons are not auto-default, so Enter in the search boxes (wired to runQuery) does not also
// press a dialog button and close the picker.
QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    return b;
}

// Editable with NoInsert: the user can type a filter value, but typed text never becomes a new
// list entry.
QComboBox* comboBox(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(130);
    return c;
}
}

CanZhuoPicker::CanZhuoPicker(const CanZhuoPickerSpec& spec, QWidget* parent) : QDialog(parent), m_spec(spec)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    resize(760, 460);

    cbbCTname = comboBox(spec.hallName, this);
    edtQryCode = new QLineEdit(this);
    edtQryCode->setObjectName("edtQryCode");
    bbQuery = button("bbQuery", QStringLiteral("查询"), this);
    bbAddCZ = button("bbAddCZ", QStringLiteral("新增餐桌"), this);
    bbAddCZ->setVisible(spec.addButtonVisible);
    bbOK = button("bbOK", QStringLiteral("确定"), this);
    bbClose = button("bbClose", QStringLiteral("关闭"), this);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(spec.hallLabel, this), 0, 0);
    filters->addWidget(cbbCTname, 0, 1);
    // Only the control for the spec's kind is created; the other two stay nullptr, and runQuery
    // tests them in that order to find the prefix.
    switch (spec.second) {
    case CanZhuoPickerSpec::StateRadio:
        // Index 0 ("全部") applies no state filter; runQuery turns indexes 1–4 into states 0–3.
        rgStatus = new RadioGroup(QString(),
                                  {QStringLiteral("全部"), QStringLiteral("空桌"), QStringLiteral("预订"),
                                   QStringLiteral("占用"), QStringLiteral("停用")},
                                  5, this);
        rgStatus->setName(spec.secondName);
        rgStatus->setItemIndex(0);
        filters->addWidget(rgStatus, 0, 2, 1, 3);
        // A state click re-queries at once, while the PrefixCombo choice only takes effect at the
        // next query.
        connect(rgStatus, &RadioGroup::clicked, this, &CanZhuoPicker::runQuery);
        break;
    case CanZhuoPickerSpec::PrefixEdit:
        edtYDcode = new QLineEdit(this);
        edtYDcode->setObjectName(spec.secondName);
        filters->addWidget(new QLabel(spec.secondLabel, this), 0, 2);
        filters->addWidget(edtYDcode, 0, 3, 1, 2);
        connect(edtYDcode, &QLineEdit::returnPressed, this, &CanZhuoPicker::runQuery);
        break;
    case CanZhuoPickerSpec::PrefixCombo:
        cbbFWemp = comboBox(spec.secondName, this);
        filters->addWidget(new QLabel(spec.secondLabel, this), 0, 2);
        filters->addWidget(cbbFWemp, 0, 3, 1, 2);
        // Filled once, when the picker is built; it is not refilled on focus the way the hall box
        // is.
        DmShow::FillCombo(cbbFWemp, Employees::workingNames());
        break;
    }
    filters->addWidget(new QLabel(spec.searchLabel, this), 1, 0, 1, 2);
    filters->addWidget(edtQryCode, 1, 2, 1, 2);
    filters->addWidget(bbQuery, 1, 4);
    filters->setColumnStretch(3, 1);

    qryList = new QSqlQueryModel(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setBuiltInColumns(spec.columns);
    DBGridEh1->setSourceModel(qryList);
    // The list opens with its own columns; a stored layout is only written ("保存当前设置").
    DBGridEh1->setLayoutName(spec.layoutName);
    DBGridEh1->setTitleSorting(spec.sortable);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbAddCZ);
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addWidget(DBGridEh1, 1);
    main->addLayout(buttons);

    connect(bbQuery, &QPushButton::clicked, this, &CanZhuoPicker::runQuery);
    connect(edtQryCode, &QLineEdit::returnPressed, this, &CanZhuoPicker::runQuery);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &QDialog::accept);

    // Only the order is copied into the lambda, so the refill does not depend on the spec object.
    const Halls::Order hallOrder = spec.hallOrder;
    auto halls = [hallOrder] { return Halls::names(hallOrder); };
    DmShow::FillCombo(cbbCTname, halls());
    // The box starts with empty text instead of the first hall, so the first query is run with no
    // hall typed.
    cbbCTname->setEditText(QString());
    DmShow::RefillComboOnFocus(cbbCTname, halls, DmShow::kDbFailed);
}

void CanZhuoPicker::openList()
{
    if (m_spec.queryAtOpen)
        runQuery();
}

void CanZhuoPicker::runQuery()
{
    // Works on a copy, so box values never leak into the stored mode filters between queries.
    PickerLists::Filters filters = m_modeFilters;
    // Example: radio index 2 ("预订") becomes filters.state = 1; with index 0 the mode's own state
    // stays.
    if (rgStatus && rgStatus->itemIndex() > 0)
        filters.state = rgStatus->itemIndex() - 1;
    filters.hall = cbbCTname->currentText();
    filters.prefix = edtYDcode ? edtYDcode->text() : cbbFWemp ? cbbFWemp->currentText() : QString();
    filters.text = edtQryCode->text();
    const PickerLists::Statement s = PickerLists::statement(m_spec.list, filters);
    // Stored before the model is opened, so lastSql shows the statement even when it failed.
    m_lastSql = s.sql;
    m_lastParams = s.params;
    if (!DmShow::OpenQuery(qryList, s.sql, s.params))
        qryList->clear();
    // Makes the first row current, so OK picks it without a click.
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

bool CanZhuoPicker::chosen(CanZhuoPick* out) const
{
    // A null out only tests whether there is a choice; a rejected dialog or an empty list always
    // gives false.
    if (result() != QDialog::Accepted || DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return false;
    if (out) {
        out->czCode = DBGridEh1->value("F_CZcode").toString();
        out->ctName = DBGridEh1->value("F_CTname").toString();
        fillPick(out);
    }
    return true;
}
