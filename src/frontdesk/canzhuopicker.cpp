#include "frontdesk/canzhuopicker.h"
#include "widgets/helperlib.h"
#include "widgets/dataservices.h"
#include "data/likepattern.h"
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
QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(80);
    return b;
}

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

    cbbCTname = comboBox("cbbCTname", this);
    edtQryCode = new QLineEdit(this);
    edtQryCode->setObjectName("edtQryCode");
    bbQuery = button("bbQuery", QStringLiteral("查询"), this);
    bbAddCZ = button("bbAddCZ", QStringLiteral("新增餐桌"), this);
    bbAddCZ->setVisible(spec.addButtonVisible);
    bbOK = button("bbOK", QStringLiteral("确定"), this);
    bbClose = button("bbClose", QStringLiteral("关闭"), this);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("按餐厅过滤："), this), 0, 0);
    filters->addWidget(cbbCTname, 0, 1);
    switch (spec.second) {
    case CanZhuoPickerSpec::StateRadio:
        rgStatus = new RadioGroup(QString(),
                                  {QStringLiteral("全部"), QStringLiteral("空桌"), QStringLiteral("预订"),
                                   QStringLiteral("占用"), QStringLiteral("停用")},
                                  5, this);
        rgStatus->setName(spec.secondName);
        rgStatus->setItemIndex(0);
        filters->addWidget(rgStatus, 0, 2, 1, 3);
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
        Dm::FillCombo(spec.secondListSql, cbbFWemp);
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

    Dm::FillCombo(spec.hallListSql, cbbCTname);
    cbbCTname->setEditText(QString());
    Dm::RefillComboOnFocus(cbbCTname, spec.hallListSql);
}

void CanZhuoPicker::setBaseCondition(const QString& condition, const QVariantList& params)
{
    m_baseCondition = condition;
    m_baseParams = params;
}

void CanZhuoPicker::openList()
{
    if (m_spec.queryAtOpen)
        runQuery();
}

void CanZhuoPicker::runQuery()
{
    QString sql = m_spec.baseSql + m_baseCondition;
    QVariantList params = m_baseParams;
    if (rgStatus && rgStatus->itemIndex() > 0) {
        sql += "and F_status = ? ";
        params << rgStatus->itemIndex() - 1;
    }
    // Typed text is matched as typed: '%' and '_' are no wildcards here.
    const QString hall = cbbCTname->currentText().trimmed();
    if (!hall.isEmpty()) {
        sql += "and " + m_spec.hallField + " Like ?" + Like::kEscape;
        params << Like::prefix(hall);
    }
    const QString second = edtYDcode ? edtYDcode->text().trimmed()
        : cbbFWemp                   ? cbbFWemp->currentText().trimmed()
                                     : QString();
    if (!second.isEmpty()) {
        sql += "and " + m_spec.secondField + " Like ?" + Like::kEscape;
        params << Like::prefix(second);
    }
    const QString text = edtQryCode->text().trimmed();
    if (!text.isEmpty()) {
        QStringList parts;
        for (const QString& f : m_spec.searchFields) {
            parts << f + " Like ?" + Like::kEscape;
            params << Like::contains(text);
        }
        sql += "and (" + parts.join(" or ") + ") ";
    }
    sql += m_spec.orderBy;
    m_lastSql = sql;
    m_lastParams = params;
    if (!Dm::OpenQuery(qryList, sql, params))
        qryList->clear();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

bool CanZhuoPicker::chosen(CanZhuoPick* out) const
{
    if (result() != QDialog::Accepted || DBGridEh1->recordCount() == 0 || DBGridEh1->currentRecord() < 0)
        return false;
    if (out) {
        out->czCode = DBGridEh1->value("F_CZcode").toString();
        out->ctName = DBGridEh1->value("F_CTname").toString();
        fillPick(out);
    }
    return true;
}
